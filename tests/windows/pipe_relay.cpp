// Test helper for Windows: starts the program named on the command line with
// a Windows anonymous pipe as its standard input, relays this process's own
// standard input into that pipe as it arrives, then closes the pipe, so the
// program meets the end of its input as a read that fails with
// ERROR_BROKEN_PIPE. Its standard output is this process's; the exit status
// is the program's. The program ending ends this process too.

#include <windows.h>

namespace {

// Copies standard input into the pipe until either side ends, then closes it.
DWORD WINAPI relay(void* pipe) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(input, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
        DWORD put = 0;
        if (WriteFile(pipe, buffer, got, &put, nullptr) == 0) break;  // the program has stopped reading
    }
    CloseHandle(pipe);
    return 0;
}

}  // namespace

int main() {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (CreatePipe(&readEnd, &writeEnd, &inherit, 0) == 0) return 101;
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);

    // The command line of this process less its own first word.
    wchar_t* command = GetCommandLineW();
    bool quoted = false;
    for (; *command != L'\0' && (quoted || *command != L' '); ++command)
        if (*command == L'"') quoted = !quoted;
    while (*command == L' ') ++command;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child) == 0)
        return 102;
    CloseHandle(readEnd);

    // Relaying goes on beside the program; when the program ends, so does
    // this process, whether or not its own input has ended.
    if (CreateThread(nullptr, 0, relay, writeEnd, 0, nullptr) == nullptr) return 103;
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(child.hProcess, &status);
    return static_cast<int>(status);
}
