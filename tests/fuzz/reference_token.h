#pragma once

// A second, plain statement of what an integer token may be, for checking
// the program's own conversion: sign? ( "$" hexdigit+ | digit+ ), with the
// limits checked on the digit strings themselves, leading zeros stripped.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

inline std::optional<std::int32_t> referenceToken(const std::string& token) {
    std::string rest = token;
    const bool negative = !rest.empty() && rest[0] == '-';
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) rest.erase(0, 1);
    const bool hex = !rest.empty() && rest[0] == '$';
    if (hex) rest.erase(0, 1);
    if (rest.empty()) return std::nullopt;
    const std::string digits = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (rest.find_first_not_of(digits) != std::string::npos) return std::nullopt;

    const std::size_t firstSignificant = rest.find_first_not_of('0');
    const std::string significant = firstSignificant == std::string::npos ? "" : rest.substr(firstSignificant);
    if (hex && significant.size() > 8) return std::nullopt;
    if (!hex && (significant.size() > 10 || (significant.size() == 10 && significant > "2147483647")))
        return std::nullopt;

    const std::uint64_t magnitude =
        significant.empty() ? 0 : std::strtoull(significant.c_str(), nullptr, hex ? 16 : 10);
    const auto bits = static_cast<std::uint32_t>(negative ? (std::uint64_t{1} << 32) - magnitude : magnitude);
    return static_cast<std::int32_t>(bits);
}
