#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/standard_streams.h"

namespace console {
namespace {

// Whether a failed call only found the stream not ready: the parent may
// have left the descriptor non-blocking, and it is not ours to change.
bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Sleeps until the descriptor is ready for `events`, or has hung up or
// failed: the call made next gives the real result either way. Returns 0,
// or poll's own error code.
int awaitReady(int fd, short events) {
    pollfd watched{fd, events, 0};
    while (::poll(&watched, 1, -1) < 0)
        if (errno != EINTR) return errno;
    return 0;
}

class PosixStreams final : public StandardStreams {
public:
    ReadResult read(std::span<std::uint8_t> buffer) override {
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
            if (got >= 0) return {static_cast<std::size_t>(got), 0};
            int error = errno;
            if (wouldBlock(error)) error = awaitReady(STDIN_FILENO, POLLIN);
            // Interrupted, or ready now: ask again.
            if (error != EINTR && error != 0) return {0, static_cast<std::uint32_t>(error)};
        }
    }

    std::uint32_t write(std::span<const std::uint8_t> bytes) override {
        // A short write is not the end of the request: go on until the
        // stream has taken every byte or refuses.
        while (!bytes.empty()) {
            const ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
            if (put < 0) {
                int error = errno;
                if (wouldBlock(error)) error = awaitReady(STDOUT_FILENO, POLLOUT);
                if (error != EINTR && error != 0) return static_cast<std::uint32_t>(error);
                continue;
            }
            // A stream that takes nothing would be asked forever, and the
            // bytes it did not take are lost: that is a failed request.
            if (put == 0) return EIO;
            bytes = bytes.subspan(static_cast<std::size_t>(put));
        }
        return 0;
    }

    void close() override {
        ::close(STDIN_FILENO);
        ::close(STDOUT_FILENO);
    }
};

// Constant-initialised: no guard and no start-up code for it.
constinit PosixStreams streams;

}  // namespace

StandardStreams& processStandardStreams() {
    // A reader that has gone must show up as a failed write (EPIPE),
    // not as a signal that kills the process with a non-zero status.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));  // nothing to do if it fails
    return streams;
}

}  // namespace console
