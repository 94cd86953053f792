#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace console {

// The byte that marks the end of the input. It is never consumed.
inline constexpr std::uint8_t endMarker = 0x1A;

// A token is at most this many bytes; the rest stays in the input.
inline constexpr std::size_t maxTokenBytes = 32;

// Bytes up to space separate tokens, except the end marker, which stops
// both the search for a token and the token itself.
constexpr bool isSeparator(std::uint8_t byte) { return byte <= 0x20 && byte != endMarker; }
constexpr bool isTokenByte(std::uint8_t byte) { return byte > 0x20; }

// The value of a whole token: an optional sign, then decimal digits up to
// 2147483647 or "$" and hexadecimal digits up to 32 bits. Empty when the
// token is not such a number. tests/fuzz/reference_token.h says the same
// plainly, for the fuzzers; the test command holds the two to each other
// over the fuzz corpus, so a change here is a change there.
std::optional<std::int32_t> convertToken(std::span<const std::uint8_t> token);

}  // namespace console
