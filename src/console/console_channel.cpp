#include "console/console_channel.h"

#include <algorithm>

#include "console/token.h"

namespace console {

void ConsoleChannel::open(StandardStreams& streams) {
    streams_ = &streams;
    inputPos_ = inputEnd_ = 0;
    outputEnd_ = 0;
    ioError_ = 0;
}

// Closing is the one way out of the latch, so a closed channel is clear and
// may be opened again, and what was buffered before a failure is still
// handed over. (In the dialogue every write statement is delivered at once,
// so nothing is left by then.)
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

void ConsoleChannel::writeText(std::string_view text) {
    // Copy as much as fits; a full buffer is handed over and copying goes on.
    while (!text.empty() && ioError_ == 0) {
        const std::size_t count = std::min(text.size(), output_.size() - outputEnd_);
        std::copy_n(text.begin(), count, output_.begin() + static_cast<std::ptrdiff_t>(outputEnd_));
        outputEnd_ += count;
        text.remove_prefix(count);
        if (outputEnd_ == output_.size()) deliver();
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
        digits[--first] = static_cast<char>('0' + (magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[--first] = '-';
    writeText(std::string_view(digits.data() + first, digits.size() - first));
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

namespace {

// Blank input and long lines come in whole buffers of bytes to pass over, so
// they are looked at in chunks of a fixed size, which the compiler turns
// into a few vector instructions at any optimisation level (a loop over the
// rest of the buffer, of unknown length, it vectorises only at the highest).
constexpr std::size_t scanChunk = 32;

// Whether `keepGoing` holds for every byte of the chunk at `bytes`.
template <class Predicate>
bool chunkPassesOver(const std::uint8_t* bytes, Predicate keepGoing) {
    // (A byte-wide flag keeps the vectorised loop free of widening. Left
    // to itself, GCC at -O3 unrolls the loop into single bytes first.)
    std::uint8_t stops = 0;
#pragma GCC unroll 1
    for (std::size_t i = 0; i < scanChunk; ++i) stops |= keepGoing(bytes[i]) ? 0 : 1;
    return stops == 0;
}

}  // namespace

// Passes over input bytes for which `keepGoing` holds and returns the first
// one for which it does not, unconsumed, or `exhausted`.
template <class Predicate>
int ConsoleChannel::skipWhile(Predicate keepGoing) {
    for (int byte = peekByte(); byte != exhausted; byte = peekByte()) {
        while (inputEnd_ - inputPos_ >= scanChunk && chunkPassesOver(input_.data() + inputPos_, keepGoing))
            inputPos_ += scanChunk;
        // The chunk that holds the stop, or a tail shorter than a chunk.
        while (inputPos_ < inputEnd_ && keepGoing(input_[inputPos_])) ++inputPos_;
        if (inputPos_ < inputEnd_) return input_[inputPos_];
    }
    return exhausted;
}

std::int32_t ConsoleChannel::readInteger() {
    if (ioError_ != 0) return 0;
    int byte = skipWhile(isSeparator);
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
// Lines written end in CR LF. In the input LF, CR and CR LF each end a line,
// and the end marker ends the skip unconsumed.

void ConsoleChannel::endLine() {
    writeText("\r\n");
    endWrite();
}

void ConsoleChannel::skipLine() {
    if (ioError_ != 0) return;
    const int byte = skipWhile([](std::uint8_t b) { return b != '\n' && b != '\r' && b != endMarker; });
    if (byte == exhausted || byte == endMarker) return;
    ++inputPos_;
    if (byte == '\r' && peekByte() == '\n') ++inputPos_;
}

}  // namespace console
