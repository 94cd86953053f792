#include <windows.h>

#include "console/standard_streams.h"

namespace console {
namespace {

class Win32Streams final : public StandardStreams {
public:
    void bind() {
        input_ = GetStdHandle(STD_INPUT_HANDLE);
        output_ = GetStdHandle(STD_OUTPUT_HANDLE);
    }

    ReadResult read(std::span<std::uint8_t> buffer) override {
        DWORD got = 0;
        if (ReadFile(input_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) != 0) return {got, 0};
        const DWORD error = GetLastError();
        // The writer of a pipe has gone: that is the end of the input.
        if (error == ERROR_BROKEN_PIPE) return {0, 0};
        return {0, static_cast<std::uint32_t>(error)};
    }

    std::uint32_t write(std::span<const std::uint8_t> bytes) override {
        // A console or a blocking pipe takes every byte in one call; should
        // one take less, the rest follows rather than being lost.
        while (!bytes.empty()) {
            DWORD put = 0;
            if (WriteFile(output_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) == 0)
                return static_cast<std::uint32_t>(GetLastError());
            if (put == 0) return ERROR_WRITE_FAULT;  // took nothing: the rest would be lost unseen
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

StandardStreams& processStandardStreams() {
    streams.bind();
    return streams;
}

}  // namespace console
