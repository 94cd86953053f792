#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/standard_streams.h"

namespace console {

// Error code latched for an input token that is not a valid integer. It
// shares the latch's number space with the system's error codes (106 is
// EISCONN on Linux, and names another error on Windows), which could only
// mislead a caller that reads ioError to tell a bad token from a failed
// request. The program never does: the latch only silences the channel, and
// no request on a standard stream fails with EISCONN.
inline constexpr std::uint32_t InvalidNumber = 106;

// Text dialogue over standard input and output: integer tokens in, counted
// texts and integers out, CR LF line ends, output handed over at the end
// of every write statement. Its first failure is latched in ioError and
// makes every later operation do nothing until closeChannel.
class ConsoleChannel {
public:
    void open(StandardStreams& streams);

    void writeText(std::string_view text);
    void writeInteger(std::int32_t value);
    void endLine();
    void endWrite();

    std::int32_t readInteger();
    void skipLine();

    void closeChannel();

    // The latch, for whoever needs to know why the channel fell silent.
    std::uint32_t ioError() const { return ioError_; }

private:
    static constexpr int exhausted = -1;

    void latch(std::uint32_t code);
    int peekByte();
    template <class Predicate>
    int skipWhile(Predicate keepGoing);
    void deliver();

    StandardStreams* streams_ = nullptr;
    std::array<std::uint8_t, maxRequestBytes> input_{};
    std::size_t inputPos_ = 0;
    std::size_t inputEnd_ = 0;
    std::array<std::uint8_t, maxRequestBytes> output_{};
    std::size_t outputEnd_ = 0;
    std::uint32_t ioError_ = 0;
};

}  // namespace console
