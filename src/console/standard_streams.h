#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace console {

// Largest read the channel ever asks for; backends may rely on it.
inline constexpr std::size_t maxRequestBytes = 128;

struct ReadResult {
    std::size_t count = 0;    // bytes delivered; 0 means the input is exhausted
    std::uint32_t error = 0;  // operating system error code, 0 on success
};

// The channel's only door to the operating system: the process's standard
// input and output as two byte streams. One backend per platform, plus a
// scripted one for tests.
class StandardStreams {
public:
    // One read request for at most buffer.size() bytes. A backend reports
    // the end of input (end of file, a broken pipe) as a success with no bytes.
    virtual ReadResult read(std::span<std::uint8_t> buffer) = 0;
    // One write request that hands over every byte; returns 0 or the error code.
    virtual std::uint32_t write(std::span<const std::uint8_t> bytes) = 0;
    // Releases both streams.
    virtual void close() = 0;

protected:
    StandardStreams() = default;
    StandardStreams(const StandardStreams&) = default;
    StandardStreams& operator=(const StandardStreams&) = default;
    ~StandardStreams() = default;
};

// Readies the process's standard streams for the channel and returns the
// backend of the platform this program was built for. Call it once, before
// the first request: on POSIX it has the signals a failed write raises
// ignored, so that the failure comes back as an error code; on Windows it
// takes the standard handles the process has now.
StandardStreams& prepareStandardStreams();

}  // namespace console
