/*
 * Checks two parts of the console token code against tables: the conversion of a whole token to a
 * 32-bit value, and the sorting of single bytes into separators and token bytes. Each table row
 * becomes its own test through a parameterised fixture, so one failing row does not hide the
 * others. The rows share no state and can run in any order.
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

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TokenCase; failure messages then show the quoted token.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << '"' << c.token << '"'; }

class TokenConversion : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenConversion, GivesValueOrRejects) {
    const std::string& token = GetParam().token;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(token.data());
    // Comparing optionals keeps a rejected token apart from a valid zero: an empty result never
    // equals 0.
    EXPECT_EQ(console::convertToken({bytes, token.size()}), GetParam().value);
}

// Hex digits give a 32-bit pattern, and a minus negates it modulo 2^32: $FFFFFFFF is -1, so
// -$FFFFFFFF is 1, and -$80000000 stays INT32_MIN. Leading zeros do not count towards overflow,
// even in a 32-character token.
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

// Decimal magnitudes stop at 2147483647 for either sign, so -2147483648 is refused though it fits
// an int32_t. 4294967300 would come out as 4 if the arithmetic wrapped unnoticed.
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

// Separators are the control bytes and space, but for the end marker
// (0x1A), which is neither a separator nor part of a token.
struct ByteCase {
    std::uint8_t byte;
    bool separator;
    bool token;
};
class TokenBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(TokenBytes, AreSeparatorsOrTokenBytes) {
    const ByteCase& c = GetParam();
    EXPECT_EQ(console::isSeparator(c.byte), c.separator);
    EXPECT_EQ(console::isTokenByte(c.byte), c.token);
}

// 0x19 and 0x1B sit on either side of the end marker. 0x80 and 0xFF would turn negative if handled
// as signed chars and could pass for separators.
INSTANTIATE_TEST_SUITE_P(
    Bytes, TokenBytes,
    ::testing::Values(ByteCase{0x00, true, false}, ByteCase{'\t', true, false}, ByteCase{'\n', true, false},
                      ByteCase{'\r', true, false}, ByteCase{0x19, true, false}, ByteCase{0x1A, false, false},
                      ByteCase{0x1B, true, false}, ByteCase{0x1F, true, false}, ByteCase{' ', true, false},
                      ByteCase{'!', false, true}, ByteCase{'0', false, true}, ByteCase{'$', false, true},
                      ByteCase{0x7F, false, true}, ByteCase{0x80, false, true}, ByteCase{0xFF, false, true}));

}  // namespace
