#include "console/token.h"

namespace console {
namespace {

// Value of a digit in the given base, or -1.
int digitValue(std::uint8_t byte, unsigned base) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (base == 16) {
        if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
        if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    }
    return -1;
}

// The value of a run of digits in the given base, or nothing when one is
// not a digit or the value passes the limit. The value never exceeds the
// limit between digits, so it cannot overflow 64 bits however many leading
// zeros come first.
std::optional<std::uint64_t> magnitudeOf(std::span<const std::uint8_t> digits, unsigned base, std::uint64_t limit) {
    std::uint64_t magnitude = 0;
    for (const std::uint8_t byte : digits) {
        const int digit = digitValue(byte, base);
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * base + static_cast<unsigned>(digit);
        if (magnitude > limit) return std::nullopt;
    }
    return magnitude;
}

}  // namespace

std::optional<std::int32_t> convertToken(std::span<const std::uint8_t> token) {
    bool negative = false;
    if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
        negative = token.front() == '-';
        token = token.subspan(1);
    }
    unsigned base = 10;
    std::uint64_t limit = 2147483647;
    if (!token.empty() && token.front() == '$') {
        base = 16;
        limit = 0xFFFFFFFF;
        token = token.subspan(1);
    }
    if (token.empty()) return std::nullopt;
    const auto magnitude = magnitudeOf(token, base, limit);
    if (!magnitude) return std::nullopt;
    // Hexadecimal gives a 32-bit pattern; the sign negates it in two's complement.
    std::uint32_t bits = static_cast<std::uint32_t>(*magnitude);
    if (negative) bits = 0U - bits;
    return static_cast<std::int32_t>(bits);
}

}  // namespace console
