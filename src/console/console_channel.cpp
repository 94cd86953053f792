#include "console/console_channel.h"

#include "console/token.h"

namespace console {

void ConsoleChannel::open(StandardStreams& streams) {
    streams_ = &streams;
    inputPos_ = inputEnd_ = 0;
    outputEnd_ = 0;
    ioError_ = 0;
}

void ConsoleChannel::closeChannel() {
    ioError_ = 0;
    deliver();
    streams_->close();
}

// --- The latch --------------------------------------------------------------
// Only the first failure counts; the public operations test ioError_ first
// and do nothing once it is set.

void ConsoleChannel::latch(std::uint32_t code) {
    if (ioError_ == 0) ioError_ = code;
}

// --- Output -----------------------------------------------------------------

void ConsoleChannel::deliver() {
    if (ioError_ != 0 || outputEnd_ == 0) return;
    const std::size_t count = outputEnd_;
    // The bytes leave the buffer whatever the request does: never sent twice.
    outputEnd_ = 0;
    latch(streams_->write(std::span(output_).first(count)));
}

void ConsoleChannel::appendByte(std::uint8_t byte) {
    output_[outputEnd_++] = byte;
    if (outputEnd_ == output_.size()) deliver();
}

void ConsoleChannel::writeText(std::string_view text) {
    for (const char c : text) {
        if (ioError_ != 0) return;
        appendByte(static_cast<std::uint8_t>(c));
    }
}

void ConsoleChannel::writeInteger(std::int32_t value) {
    if (ioError_ != 0) return;
    // Work on the unsigned magnitude so that the most negative value is safe.
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) magnitude = 0U - magnitude;
    std::array<char, 11> digits{};
    std::size_t first = digits.size();
    do {
        digits[--first] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[--first] = '-';
    writeText(std::string_view(digits.data() + first, digits.size() - first));
}

void ConsoleChannel::endLine() {
    writeText("\r\n");
    endWrite();
}

void ConsoleChannel::endWrite() { deliver(); }

// --- Input ------------------------------------------------------------------

// The next input byte without consuming it, refilling the buffer with one
// read request when it is used up; `exhausted` when the request brings
// nothing or fails.
int ConsoleChannel::peekByte() {
    if (inputPos_ == inputEnd_) {
        if (ioError_ != 0) return exhausted;
        const ReadResult got = streams_->read(input_);
        inputPos_ = 0;
        inputEnd_ = got.error == 0 ? got.count : 0;
        latch(got.error);
        if (inputEnd_ == 0) return exhausted;
    }
    return input_[inputPos_];
}

std::int32_t ConsoleChannel::readInteger() {
    if (ioError_ != 0) return 0;
    int byte = peekByte();
    while (byte != exhausted && isSeparator(static_cast<std::uint8_t>(byte))) {
        ++inputPos_;
        byte = peekByte();
    }
    std::array<std::uint8_t, maxTokenBytes> token{};
    std::size_t length = 0;
    while (length < token.size() && byte != exhausted && isTokenByte(static_cast<std::uint8_t>(byte))) {
        token[length++] = static_cast<std::uint8_t>(byte);
        ++inputPos_;
        if (length < token.size()) byte = peekByte();
    }
    if (length == 0) return 0;
    const auto value = convertToken(std::span(token).first(length));
    if (!value) {
        latch(InvalidNumber);
        return 0;
    }
    return *value;
}

// --- Line ends --------------------------------------------------------------
// LF, CR and CR LF each end a line; the end marker ends the skip unconsumed.

void ConsoleChannel::skipLine() {
    if (ioError_ != 0) return;
    for (int byte = peekByte(); byte != exhausted && byte != endMarker; byte = peekByte()) {
        ++inputPos_;
        if (byte == '\n') return;
        if (byte == '\r') {
            if (peekByte() == '\n') ++inputPos_;
            return;
        }
    }
}

}  // namespace console
