/*
 * Checks console::convertToken against two tables, one of accepted spellings with their values and
 * one of rejected ones, and then checks the two byte classifiers against all 256 byte values. Both
 * tables feed the same parameterized test, where an empty optional stands for rejection, so a row
 * needs only a token and its expected result.
 */
#include "console/token.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct TokenCase {
    std::string token;
    std::optional<std::int32_t> value;  // empty: invalid
};

void PrintTo(const TokenCase& c, std::ostream* os) { *os << '"' << c.token << '"'; }

class TokenConversion : public testing::TestWithParam<TokenCase> {};

// The length is passed with the pointer, so the empty token arrives as zero bytes and must be
// rejected.
TEST_P(TokenConversion, GivesValueOrRejects) {
    const std::string& token = GetParam().token;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(token.data());
    EXPECT_EQ(console::convertToken({bytes, token.size()}), GetParam().value);
}

// Decimal and hexadecimal have different ranges. Hexadecimal may fill all 32 bits and is read as
// two's complement before the sign applies: $FFFFFFFF is -1, so -$FFFFFFFF is 1, and negating
// $80000000 wraps back to INT32_MIN. Leading zeros don't count towards overflow.
INSTANTIATE_TEST_SUITE_P(
    Valid, TokenConversion,
    testing::Values(TokenCase{"0", 0}, TokenCase{"42", 42}, TokenCase{"+5", 5}, TokenCase{"007", 7},
                    TokenCase{"-7", -7}, TokenCase{"$1f", 31}, TokenCase{"$A", 10}, TokenCase{"-$10", -16},
                    TokenCase{"$000000001", 1}, TokenCase{"2147483647", 2147483647},
                    TokenCase{"-2147483647", -2147483647}, TokenCase{"$7FFFFFFF", 2147483647},
                    TokenCase{"$FFFFFFFF", -1}, TokenCase{"$80000000", INT32_MIN}, TokenCase{"-$80000000", INT32_MIN},
                    TokenCase{"-$FFFFFFFF", 1}, TokenCase{"+$ffffffff", -1}, TokenCase{std::string(31, '0') + "9", 9},
                    TokenCase{"$" + std::string(30, '0') + "F", 15}, TokenCase{"-0", 0}, TokenCase{"$a", 10},
                    TokenCase{"$f", 15}, TokenCase{"$F", 15}, TokenCase{"9", 9}));

// The decimal limit applies to the digits before the sign, so -2147483648 is rejected although it
// would fit. 4294967300 would come out as 4 if arithmetic silently wrapped at 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Invalid, TokenConversion,
    testing::Values(TokenCase{"2147483648", {}}, TokenCase{"-2147483648", {}}, TokenCase{"4294967300", {}},
                    TokenCase{"99999999999", {}}, TokenCase{"$100000000", {}}, TokenCase{"$123456789", {}},
                    TokenCase{"2x", {}}, TokenCase{"1.5", {}}, TokenCase{"--1", {}}, TokenCase{"+-1", {}},
                    TokenCase{"$G", {}}, TokenCase{"0x10", {}}, TokenCase{"$", {}}, TokenCase{"+", {}},
                    TokenCase{"-", {}}, TokenCase{"$-1", {}}, TokenCase{"$$1", {}}, TokenCase{"1$", {}},
                    TokenCase{"1+", {}}, TokenCase{"abc", {}}, TokenCase{"1\x7f", {}}, TokenCase{"\xff", {}},
                    TokenCase{"", {}},
                    // The bytes just outside each digit range.
                    TokenCase{"$g", {}}, TokenCase{"$`", {}}, TokenCase{"$@", {}}, TokenCase{"$/", {}},
                    TokenCase{"$:", {}}, TokenCase{"1/", {}}, TokenCase{"1:", {}}));

TEST(TokenBytes, SeparatorsAreControlBytesAndSpaceButNotTheEndMarker) {
    // The counter is an int because a std::uint8_t would wrap to 0 and never reach 256.
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        // 0x1A is in neither class. Token bytes reach up to 0xFF, so being one doesn't make a byte
        // convertible: 0x7F is rejected above.
        EXPECT_EQ(console::isSeparator(byte), b <= 0x20 && b != 0x1A) << b;
        EXPECT_EQ(console::isTokenByte(byte), b > 0x20) << b;
    }
}

}  // namespace
