// Runs a program with a named pipe of the given mode and type as one of its
// standard streams, the way a Windows parent may hand one over, and writes
// what the program wrote to this one's standard output. The answers are 1,
// 1, 1, 2 and an empty line. On standard error: the exit code, the
// processor time the program used as Windows counts it, and how long after
// this side's last step (the last write, or the start of reading) the
// program ended, which shows a program that sleeps past its stream's news.
//
//   named_pipe.exe nowait|wait byte|message STREAM program.exe
//
// In a message pipe each write is one message, and a read request shorter
// than the message gets part of it. STREAM is one of:
// input:          the pipe is the program's input, and each line is sent
//                 `later` ms after the one before, so the program finds it
//                 empty; in a message pipe each line is padded with blanks
//                 to `paddedLine` bytes, longer than a read request.
// input-long:     one write, after `later` ms: `leadingBlanks` blanks, then
//                 every answer.
// input-together: one write, after `later` ms: every answer.
// output:         the pipe is the program's output, with a buffer of
//                 `tinyBuffer` bytes, far smaller than what the program
//                 writes, read after `later` ms.
// full-output:    the same, but the buffer is filled before the program
//                 starts, so its first write finds no room.
// input-late, output-late: as input and output, but this side connects to
//                 the pipe only `later` ms after the program has started.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char answers[] = "1\r\n1\r\n1\r\n2\r\n\r\n";
constexpr DWORD tinyBuffer = 64;
constexpr std::size_t paddedLine = 200;
constexpr std::size_t leadingBlanks = 250;
// How long each step waits. Naps that double from 1 ms with no cap reach
// 511 ms in all just before it, so such a program would be half a second late.
constexpr DWORD later = 700;

ULONGLONG nowMs() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<ULONGLONG>(count.QuadPart) * 1000 / static_cast<ULONGLONG>(frequency.QuadPart);
}

int fail(const char* what) {
    std::fprintf(stderr, "named_pipe: %s failed (error %lu)\n", what, GetLastError());
    return 2;
}

bool writeAll(HANDLE handle, const char* bytes, DWORD size) {
    while (size > 0) {
        DWORD put = 0;
        if (WriteFile(handle, bytes, size, &put, nullptr) == 0) return false;
        bytes += put;
        size -= put;
    }
    return true;
}

// Everything until the writer has gone.
std::string readAll(HANDLE handle) {
    std::string all;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) all.append(buffer, got);
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: named_pipe.exe nowait|wait byte|message STREAM program.exe\n");
        return 2;
    }
    const DWORD wait = std::strcmp(argv[1], "nowait") == 0 ? PIPE_NOWAIT : PIPE_WAIT;
    const bool message = std::strcmp(argv[2], "message") == 0;
    const DWORD type = message ? PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE : PIPE_TYPE_BYTE | PIPE_READMODE_BYTE;
    const std::string stream = argv[3];
    const bool input = stream.rfind("input", 0) == 0;
    const bool full = stream == "full-output";
    const bool late = stream.ends_with("-late");

    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const std::string name = "\\\\.\\pipe\\questionnaire-named-" + std::to_string(GetCurrentProcessId());
    // The program's end of the named pipe, in the chosen mode and type;
    // this process opens the other end. Only an output pipe is kept tiny:
    // an input message must fit the pipe whole.
    const DWORD buffer = input ? 4096 : tinyBuffer;
    const HANDLE server = CreateNamedPipeA(name.c_str(), input ? PIPE_ACCESS_INBOUND : PIPE_ACCESS_OUTBOUND,
                                           type | wait, 1, buffer, buffer, 0, &inherited);
    if (server == INVALID_HANDLE_VALUE) return fail("CreateNamedPipe");
    HANDLE client = INVALID_HANDLE_VALUE;
    const auto connect = [&] {
        client = CreateFileA(name.c_str(), input ? GENERIC_WRITE : GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        return client != INVALID_HANDLE_VALUE;
    };
    if (!late && !connect()) return fail("CreateFile");

    // The other stream is an anonymous pipe: the answers all at once, or
    // the output read as it comes.
    HANDLE otherRead = nullptr;
    HANDLE otherWrite = nullptr;
    if (CreatePipe(&otherRead, &otherWrite, &inherited, 0) == 0) return fail("CreatePipe");
    SetHandleInformation(input ? otherRead : otherWrite, HANDLE_FLAG_INHERIT, 0);

    std::size_t filler = 0;
    if (full) {
        // Fill the buffer until a write takes nothing.
        char page[tinyBuffer];
        std::memset(page, 'f', sizeof page);
        for (DWORD put = 1; put > 0 && filler < (1u << 20); filler += put)
            if (WriteFile(server, page, sizeof page, &put, nullptr) == 0) return fail("filling the pipe");
        if (wait == PIPE_WAIT) return fail("a blocking pipe cannot be filled here");
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input ? server : otherRead;
    startup.hStdOutput = input ? otherWrite : server;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    std::string command = std::string("\"") + argv[4] + "\"";
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child) == 0)
        return fail("CreateProcess");
    CloseHandle(server);
    CloseHandle(input ? otherWrite : otherRead);
    if (late) {
        // Until now the program has found the pipe waiting for its other end.
        Sleep(later);
        if (!connect()) return fail("CreateFile");
    }

    std::string output;
    ULONGLONG lastStep = 0;
    if (input) {
        // What each write sends.
        std::vector<std::string> writes;
        if (stream == "input-long") {
            writes.push_back(std::string(leadingBlanks, ' ') + answers);
        } else if (stream == "input-together") {
            writes.emplace_back(answers);
        } else {
            for (const char* line = answers; *line != '\0';) {
                const char* end = std::strchr(line, '\n') + 1;
                std::string padded(line, end - 2);
                if (message) padded.resize(paddedLine - 2, ' ');
                writes.push_back(padded + "\r\n");
                line = end;
            }
        }
        for (const std::string& bytes : writes) {
            Sleep(later);
            lastStep = nowMs();
            if (!writeAll(client, bytes.data(), static_cast<DWORD>(bytes.size()))) return fail("writing the answers");
        }
        CloseHandle(client);
        output = readAll(otherRead);
    } else {
        if (!writeAll(otherWrite, answers, sizeof answers - 1)) return fail("writing the answers");
        CloseHandle(otherWrite);
        Sleep(later);
        lastStep = nowMs();
        output = readAll(client);
        if (output.size() < filler || output.find_first_not_of('f') < filler) return fail("reading the filler");
        output.erase(0, filler);
    }

    WaitForSingleObject(child.hProcess, INFINITE);
    const ULONGLONG ended = nowMs();
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    FILETIME created, exited, kernel, user;
    GetProcessTimes(child.hProcess, &created, &exited, &kernel, &user);
    const auto ms = [](FILETIME t) { return ((ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime) / 10000; };
    // The bytes as they came, with no text-mode translation.
    if (!writeAll(GetStdHandle(STD_OUTPUT_HANDLE), output.data(), static_cast<DWORD>(output.size())))
        return fail("writing the output");
    std::fprintf(stderr, "exit code %lu, processor time %llu ms, ended %llu ms after the last step\n", code,
                 ms(kernel) + ms(user), ended - lastStep);
    return 0;
}
