#include <gtest/gtest.h>

#include <string>

#include "console/console_channel.h"
#include "scripted_streams.h"

namespace {

using console::ConsoleChannel;

// Input behaviour must not depend on how the stream splits its bytes.
class ChannelInput : public testing::TestWithParam<std::size_t> {
protected:
    ConsoleChannel& open(const std::string& input) {
        streams = ScriptedStreams(input, GetParam());
        channel.open(streams);
        return channel;
    }
    ScriptedStreams streams;
    ConsoleChannel channel;
};

INSTANTIATE_TEST_SUITE_P(Splits, ChannelInput, testing::Values(1, 2, 3, 7, 128));

TEST_P(ChannelInput, TokensAmongBlanksAndLines) {
    auto& ch = open("  42  \r\n\t-7\n\n \n  $1f +5 \x01\x7f");
    EXPECT_EQ(ch.readInteger(), 42);
    ch.skipLine();
    EXPECT_EQ(ch.readInteger(), -7);
    EXPECT_EQ(ch.readInteger(), 31);  // blank lines are crossed
    EXPECT_EQ(ch.readInteger(), 5);
    EXPECT_EQ(ch.ioError(), 0U);
    EXPECT_EQ(ch.readInteger(), 0);  // 0x7F is a token byte, not a number
    EXPECT_EQ(ch.ioError(), 106U);   // the code is fixed, not just named
}

TEST_P(ChannelInput, LineEndsAreLfCrAndCrLf) {
    auto& ch = open("1 a\r2 b\r\njunk\n3 c\n\rjunk\n4 d\r\r\n5");
    EXPECT_EQ(ch.readInteger(), 1);
    ch.skipLine();  // " a\r": a lone CR ends the line
    EXPECT_EQ(ch.readInteger(), 2);
    ch.skipLine();  // " b\r\n": one line end, not two
    ch.skipLine();  // "junk\n"
    EXPECT_EQ(ch.readInteger(), 3);
    ch.skipLine();  // " c\n"
    ch.skipLine();  // "\r": LF CR is two line ends
    ch.skipLine();  // "junk\n"
    EXPECT_EQ(ch.readInteger(), 4);
    ch.skipLine();  // " d\r"
    ch.skipLine();  // "\r\n"
    EXPECT_EQ(ch.readInteger(), 5);
    ch.skipLine();  // stops at the end of input
    EXPECT_EQ(ch.readInteger(), 0);
    EXPECT_EQ(ch.ioError(), 0U);
}

TEST_P(ChannelInput, EndMarkerStopsEverythingAndStays) {
    auto& ch = open(
        "1\x1a"
        "2\n3\n");
    EXPECT_EQ(ch.readInteger(), 1);
    const std::size_t requests = streams.readSizes.size();
    for (int i = 0; i < 3; ++i) {
        ch.skipLine();
        EXPECT_EQ(ch.readInteger(), 0);
    }
    EXPECT_EQ(ch.ioError(), 0U);
    // Stopping at the marker needs no further input.
    EXPECT_LE(streams.readSizes.size(), requests + 1);
}

TEST_P(ChannelInput, EndMarkerAfterBlankLines) {
    auto& ch = open("\n \n\x1a\n7\n");
    EXPECT_EQ(ch.readInteger(), 0);
    EXPECT_EQ(ch.readInteger(), 0);
    EXPECT_EQ(ch.ioError(), 0U);
}

TEST_P(ChannelInput, TokenStopsAtThirtyTwoBytes) {
    auto& ch = open(std::string(32, '0') + "1 x\n" + std::string(32, '0') + "7\n" + std::string(31, '0') + "12\n");
    EXPECT_EQ(ch.readInteger(), 0);
    ch.skipLine();  // discards the 1 that did not fit
    EXPECT_EQ(ch.readInteger(), 0);
    EXPECT_EQ(ch.readInteger(), 7);  // the rest is a token of its own
    EXPECT_EQ(ch.readInteger(), 1);  // exactly 32 bytes: the 1 is the last of them
    EXPECT_EQ(ch.readInteger(), 2);
    EXPECT_EQ(ch.ioError(), 0U);
}

TEST_P(ChannelInput, LastTokenWithoutLineEnd) {
    auto& ch = open("\n12");
    EXPECT_EQ(ch.readInteger(), 12);
    ch.skipLine();
    EXPECT_EQ(ch.readInteger(), 0);
    EXPECT_EQ(ch.ioError(), 0U);
}

TEST_P(ChannelInput, InvalidTokenLatchesAndSilences) {
    auto& ch = open("abc 5\n7\n");
    EXPECT_EQ(ch.readInteger(), 0);
    EXPECT_EQ(ch.ioError(), console::InvalidNumber);
    const std::size_t requests = streams.readSizes.size();
    ch.skipLine();
    EXPECT_EQ(ch.readInteger(), 0);
    ch.writeText("x");
    ch.writeInteger(1);
    ch.endLine();
    ch.endWrite();
    EXPECT_EQ(streams.readSizes.size(), requests);
    EXPECT_EQ(streams.writeRequests, 0U);
    EXPECT_EQ(ch.ioError(), console::InvalidNumber);
}

TEST_P(ChannelInput, ExhaustedInputIsAskedForAgainAndIsNoError) {
    auto& ch = open("");
    EXPECT_EQ(ch.readInteger(), 0);
    ch.skipLine();
    EXPECT_EQ(ch.readInteger(), 0);
    EXPECT_EQ(streams.readSizes.size(), 3U);
    EXPECT_EQ(ch.ioError(), 0U);
}

TEST_P(ChannelInput, RequestsAreForAWholeBuffer) {
    auto& ch = open(std::string(300, ' ') + "9\n");
    EXPECT_EQ(ch.readInteger(), 9);
    for (const std::size_t size : streams.readSizes) EXPECT_EQ(size, console::maxRequestBytes);
}

// Blank input and the rest of a line are passed over in whole chunks of the
// buffer, so a stop byte must be seen at every offset of a chunk, in every
// chunk of a buffer, at its last byte and after a refill: n bytes to pass
// over, then the stop, for every n up to two buffers and a bit.
TEST(ChannelScan, StopByteAtEveryOffset) {
    const std::size_t longest = 2 * console::maxRequestBytes + 40;
    for (std::size_t n = 0; n <= longest; ++n) {
        SCOPED_TRACE("after " + std::to_string(n) + " bytes");
        {
            ScriptedStreams streams(std::string(n, ' ') + "7 8\n");  // a token
            ConsoleChannel ch;
            ch.open(streams);
            EXPECT_EQ(ch.readInteger(), 7);
        }
        {
            ScriptedStreams streams(std::string(n, 'x') + "\n7\n");  // a line end
            ConsoleChannel ch;
            ch.open(streams);
            ch.skipLine();
            EXPECT_EQ(ch.readInteger(), 7);
        }
        {
            ScriptedStreams streams(std::string(n, '\n') + "\x1a" + "7\n");  // the end marker
            ConsoleChannel ch;
            ch.open(streams);
            EXPECT_EQ(ch.readInteger(), 0);
            ch.skipLine();
            EXPECT_EQ(ch.readInteger(), 0);
            EXPECT_EQ(ch.ioError(), 0U);
        }
    }
}

// A channel over read requests scripted one by one.
class ChannelRefill : public testing::Test {
protected:
    ConsoleChannel& open(std::deque<ScriptedStreams::Step> steps) {
        streams.steps = std::move(steps);
        channel.open(streams);
        return channel;
    }
    ScriptedStreams streams;
    ConsoleChannel channel;
};

TEST_F(ChannelRefill, CrAtTheEndOfARequestLooksAtTheNextOne) {
    auto& ch = open({{"1 a\r"}, {"\nx y\n3"}});
    EXPECT_EQ(ch.readInteger(), 1);
    ch.skipLine();
    EXPECT_EQ(streams.readSizes.size(), 2U);  // looked at the next request for an LF
    ch.skipLine();
    EXPECT_EQ(ch.readInteger(), 3);
}

TEST_F(ChannelRefill, NothingIsReadBeforeItIsNeeded) {
    auto& ch = open({{"5\n"}});
    EXPECT_TRUE(streams.readSizes.empty());
    EXPECT_EQ(ch.readInteger(), 5);
    ch.skipLine();
    EXPECT_EQ(streams.readSizes.size(), 1U);
}

TEST_F(ChannelRefill, FullTokenEndsWithoutAskingForMore) {
    // A console that has sent 32 bytes and nothing yet after them: the
    // token is complete, so waiting for another request would hang.
    auto& ch = open({{std::string(31, '0') + "1"}, {"2\n"}});
    EXPECT_EQ(ch.readInteger(), 1);
    EXPECT_EQ(streams.readSizes.size(), 1U);
}

TEST_F(ChannelRefill, ReadOfNoBytesEndsOnlyTheStepWaitingForIt) {
    // A keyboard's end-of-input key: one request brings nothing, and the
    // next need asks again, as a console goes on after it.
    auto& ch = open({{"1\n"}, {""}, {""}, {"\n"}, {"3\n"}});
    EXPECT_EQ(ch.readInteger(), 1);
    ch.skipLine();
    EXPECT_EQ(ch.readInteger(), 0);
    ch.skipLine();                   // ended by the second empty request
    EXPECT_EQ(ch.readInteger(), 3);  // the blank line is passed over
    EXPECT_EQ(streams.readSizes.size(), 5U);
    EXPECT_EQ(ch.ioError(), 0U);
}

TEST_F(ChannelRefill, FailedReadLatchesButKeepsAPartialToken) {
    auto& ch = open({{" 4"}, {"", 5}, {"6\n"}});
    EXPECT_EQ(ch.readInteger(), 4);
    EXPECT_EQ(ch.ioError(), 5U);
    EXPECT_EQ(ch.readInteger(), 0);
    EXPECT_EQ(streams.readSizes.size(), 2U);
}

TEST_F(ChannelRefill, FailedReadBeforeAnyTokenGivesZero) {
    auto& ch = open({{"\n\n"}, {"", 13}, {"6\n"}});
    EXPECT_EQ(ch.readInteger(), 0);
    EXPECT_EQ(ch.ioError(), 13U);
}

TEST_F(ChannelRefill, InvalidTokenAfterFailedReadKeepsTheFirstCode) {
    auto& ch = open({{"x"}, {"", 5}});
    EXPECT_EQ(ch.readInteger(), 0);
    EXPECT_EQ(ch.ioError(), 5U);
}

struct IntegerCase {
    std::int32_t value;
    const char* text;
};

class ChannelInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(ChannelInteger, WritesDecimal) {
    ScriptedStreams streams;
    ConsoleChannel ch;
    ch.open(streams);
    ch.writeInteger(GetParam().value);
    ch.endWrite();
    EXPECT_EQ(streams.output(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, ChannelInteger,
                         testing::Values(IntegerCase{0, "0"}, IntegerCase{7, "7"}, IntegerCase{-1, "-1"},
                                         IntegerCase{1000, "1000"}, IntegerCase{-25536, "-25536"},
                                         IntegerCase{INT32_MAX, "2147483647"}, IntegerCase{INT32_MIN, "-2147483648"}));

TEST(ChannelOutput, EachWriteStatementIsOneRequest) {
    ScriptedStreams streams;
    ConsoleChannel ch;
    ch.open(streams);
    ch.writeText("ab");
    ch.writeInteger(-3);
    ch.endLine();
    ch.writeText("");
    ch.writeText("c");
    ch.endWrite();
    ch.endWrite();  // nothing buffered: no request
    ch.closeChannel();
    EXPECT_EQ(streams.writes, (std::vector<std::string>{"ab-3\r\n", "c"}));
    EXPECT_EQ(streams.closes, 1);
}

TEST(ChannelOutput, FullBufferIsHandedOverMidText) {
    ScriptedStreams streams;
    ConsoleChannel ch;
    ch.open(streams);
    const std::string text(255, 'x');
    ch.writeText(text);
    ch.writeText(text);
    ch.endLine();
    ASSERT_EQ(streams.writes.size(), 4U);
    EXPECT_EQ(streams.writes[0].size(), 128U);
    EXPECT_EQ(streams.writes[3].size(), 510U - 3 * 128 + 2);
    EXPECT_EQ(streams.output(), text + text + "\r\n");
}

TEST(ChannelOutput, FailedWriteLatchesAndLosesItsBytes) {
    ScriptedStreams streams("1\n");
    streams.failWriteNumber = 2;
    streams.failWriteCode = 32;
    ConsoleChannel ch;
    ch.open(streams);
    ch.writeText("one");
    ch.endLine();
    ch.writeText(std::string(200, 'y'));  // the first 128 bytes fail
    ch.endLine();
    ch.writeText("three");
    ch.endLine();
    EXPECT_EQ(ch.ioError(), 32U);
    EXPECT_EQ(ch.readInteger(), 0);
    ch.skipLine();
    EXPECT_EQ(streams.output(), "one\r\n");
    EXPECT_EQ(streams.writeRequests, 2U);
    EXPECT_TRUE(streams.readSizes.empty());
}

TEST(ChannelClose, ClearsTheLatchAndHandsOverWhatIsLeft) {
    ScriptedStreams streams("x\n");
    ConsoleChannel ch;
    ch.open(streams);
    EXPECT_EQ(ch.readInteger(), 0);
    ch.writeText("lost");
    ch.closeChannel();
    EXPECT_EQ(ch.ioError(), 0U);
    EXPECT_EQ(streams.closes, 1);
    EXPECT_TRUE(streams.writes.empty());

    ScriptedStreams more;
    ch.open(more);
    ch.writeText("kept");
    ch.closeChannel();
    EXPECT_EQ(more.output(), "kept");
}

// Opening again starts afresh: nothing read, written or latched before
// carries over to the new streams.
TEST(ChannelOpen, StartsAfreshWhateverCameBefore) {
    ConsoleChannel ch;
    ScriptedStreams leftInput("1 5\n");
    ch.open(leftInput);
    EXPECT_EQ(ch.readInteger(), 1);  // " 5\n" stays in the buffer
    ch.writeText("unsent");
    ScriptedStreams fresh("7\n");
    ch.open(fresh);
    EXPECT_EQ(ch.readInteger(), 7);
    ch.writeText("sent");
    ch.endWrite();
    EXPECT_EQ(fresh.output(), "sent");

    ScriptedStreams latched("x\n");
    ch.open(latched);
    EXPECT_EQ(ch.readInteger(), 0);
    ScriptedStreams again("8\n");
    ch.open(again);
    EXPECT_EQ(ch.ioError(), 0U);
    EXPECT_EQ(ch.readInteger(), 8);
}

}  // namespace
