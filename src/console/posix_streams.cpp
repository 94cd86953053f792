#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#ifndef __wasi__
#include <csignal>
#endif

#include "console/standard_streams.h"

namespace console {
namespace {

// Sleeps until the descriptor is ready for `events`, or has hung up or
// failed: the call made next gives the real result either way. Should the
// wait itself fail (no descriptors allowed, no memory), a short nap stands
// in for it, so that only the stream's own answer can end the run.
void awaitReady(int fd, short events) {
    pollfd watched{fd, events, 0};
    while (::poll(&watched, 1, -1) < 0) {
        if (errno == EINTR) continue;
        const timespec nap{0, 10'000'000};
        ::nanosleep(&nap, nullptr);
        return;
    }
}

// After a failed call on `fd`: 0 when the call is to be made again (it was
// interrupted, or found a stream the parent left non-blocking not ready,
// which is not ours to change, and has been waited for), else the error code.
int recover(int fd, short events) {
    const int error = errno;
    if (error == EINTR) return 0;
    if (error == EAGAIN || error == EWOULDBLOCK) {
        awaitReady(fd, events);
        return 0;
    }
    return error;
}

class PosixStreams final : public StandardStreams {
public:
    ReadResult read(std::span<std::uint8_t> buffer) override {
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
            if (got >= 0) return {static_cast<std::size_t>(got), 0};
            if (const int error = recover(STDIN_FILENO, POLLIN); error != 0)
                return {0, static_cast<std::uint32_t>(error)};
        }
    }

    std::uint32_t write(std::span<const std::uint8_t> bytes) override {
        // A short write is not the end of the request: go on until the
        // stream has taken every byte or refuses.
        while (!bytes.empty()) {
            const ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
            if (put < 0) {
                if (const int error = recover(STDOUT_FILENO, POLLOUT); error != 0)
                    return static_cast<std::uint32_t>(error);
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

StandardStreams& prepareStandardStreams() {
#ifndef __wasi__
    // A reader that has gone, or a file at its size limit, must show up as
    // a failed write (EPIPE, EFBIG), not as a signal that kills the process
    // with a non-zero status. Nothing to do if either call fails. WASI has
    // no signals: there such a write fails with its error code already.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
#endif
    return streams;
}

}  // namespace console
