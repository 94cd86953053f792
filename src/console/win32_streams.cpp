#include <windows.h>

#include "console/standard_streams.h"

namespace console {
namespace {

// A pipe its creator made non-blocking (PIPE_NOWAIT) answers "nothing yet"
// or "no room yet" instead of waiting, and Windows offers no wait for it.
// The mode is the creator's, shared with this process's handle, so it is
// left as it is: the request is made again after a nap that grows from 1
// to 32 ms, which keeps the processor idle and an answer prompt.
class Pause {
public:
    void operator()() {
        Sleep(milliseconds_);
        if (milliseconds_ < 32) milliseconds_ *= 2;
    }

private:
    DWORD milliseconds_ = 1;
};

class Win32Streams final : public StandardStreams {
public:
    void bind() {
        input_ = GetStdHandle(STD_INPUT_HANDLE);
        output_ = GetStdHandle(STD_OUTPUT_HANDLE);
    }

    ReadResult read(std::span<std::uint8_t> buffer) override {
        for (Pause pause;; pause()) {
            DWORD got = 0;
            if (ReadFile(input_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) != 0) return {got, 0};
            const DWORD error = GetLastError();
            // A message longer than the request: its first bytes have come,
            // and the rest comes with the next request.
            if (error == ERROR_MORE_DATA) return {got, 0};
            // The writer of a pipe has gone: that is the end of the input.
            if (error == ERROR_BROKEN_PIPE) return {0, 0};
            // A non-blocking pipe with nothing in it yet, or with no writer
            // connected yet.
            if (error == ERROR_NO_DATA || error == ERROR_PIPE_LISTENING) continue;
            return {0, static_cast<std::uint32_t>(error)};
        }
    }

    std::uint32_t write(std::span<const std::uint8_t> bytes) override {
        // A console or a blocking pipe takes every byte in one call; should
        // one take less, the rest follows rather than being lost.
        for (Pause pause; !bytes.empty();) {
            DWORD put = 0;
            if (WriteFile(output_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) == 0) {
                const DWORD error = GetLastError();
                // A non-blocking pipe whose reader has not connected yet.
                // (ERROR_NO_DATA here means the reader has gone.)
                if (error == ERROR_PIPE_LISTENING) {
                    pause();
                    continue;
                }
                return static_cast<std::uint32_t>(error);
            }
            if (put == 0) {
                // A pipe in blocking mode waits for room rather than take
                // nothing, so a pipe that takes nothing is a non-blocking
                // one that is full for now. (Its mode itself may be hidden:
                // asking for it needs read access, which the writing end of
                // a pipe may lack.) Any other stream that takes nothing
                // would lose the rest.
                if (GetFileType(output_) != FILE_TYPE_PIPE) return ERROR_WRITE_FAULT;
                pause();
                continue;
            }
            bytes = bytes.subspan(put);
        }
        return 0;
    }

    void close() override {
        closeHandle(input_);
        closeHandle(output_);
    }

private:
    // A process started without a stream has none to close.
    static void closeHandle(HANDLE handle) {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }

    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
};

constinit Win32Streams streams;

}  // namespace

StandardStreams& prepareStandardStreams() {
    streams.bind();
    return streams;
}

}  // namespace console
