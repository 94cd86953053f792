#pragma once

// Starts the built program as a child process with a chosen standard input
// and collects what it writes, with deadlines so that a hang fails the test
// instead of stopping it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue_cases.h"

// Writes every byte to a descriptor, as a person typing or a file being fed.
inline void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put <= 0) throw std::runtime_error("write to the child failed");
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

// Reads from a descriptor into `into` until it holds at least `count`
// bytes, the stream ends, or the deadline passes. Returns whether it ended.
inline bool readUntil(int fd, std::string& into, std::size_t count, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (into.size() < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) return true;
        into.append(buffer, static_cast<std::size_t>(got));
    }
    return false;
}

// The command to run instead of the built program, as its words, one a
// line in QUESTIONNAIRE_COMMAND (so a word may hold anything but a line
// end): an emulator, its options and a path, say. Empty when it is not set.
inline std::vector<std::string> commandOverride() {
    std::vector<std::string> words;
    const char* all = std::getenv("QUESTIONNAIRE_COMMAND");
    for (std::string_view rest = all != nullptr ? all : ""; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        words.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return words;
}

// A number from /proc/PID/status, the line that starts with `field` (such
// as "VmHWM:"), or -1 when there is none.
inline long procStatusField(pid_t pid, std::string_view field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field)) return std::stol(line.substr(field.size()));
    return -1;
}

class ChildProcess {
public:
    // The command: the override, else the executable this test was built
    // with, whatever its path holds.
    static std::vector<std::string> command() {
        std::vector<std::string> words = commandOverride();
        if (words.empty()) words.emplace_back(QUESTIONNAIRE_EXE);
        return words;
    }

    // Stand-ins for a descriptor: a pipe read here, or no stream at all.
    static constexpr int outputPipe = -1;
    static constexpr int closedStream = -2;

    // Starts the program with stdinFd as its standard input and stdoutFd
    // (by default a pipe read here) as its standard output; both are closed
    // here afterwards. Standard error is always a pipe. `inChild`, when
    // given, runs in the child just before the program starts: to set a
    // limit or a filter that the program inherits. `arguments` follow the
    // command's words.
    explicit ChildProcess(int stdinFd, int stdoutFd = outputPipe, void (*inChild)() = nullptr,
                          const std::vector<std::string>& arguments = {}) {
        int out[2];
        int err[2];
        if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
        std::vector<std::string> words = command();
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            // Lift the sources clear of 0 to 2 first: in a parent started
            // without some of those, a pipe end may have landed there.
            const int in = stdinFd >= 0 ? fcntl(stdinFd, F_DUPFD, 10) : -1;
            const int outFd = stdoutFd == closedStream ? -1 : fcntl(stdoutFd >= 0 ? stdoutFd : out[1], F_DUPFD, 10);
            const int errFd = fcntl(err[1], F_DUPFD, 10);
            if (in >= 0)
                dup2(in, 0);
            else
                close(0);
            if (outFd >= 0)
                dup2(outFd, 1);
            else
                close(1);
            dup2(errFd, 2);
            closefrom(3);
            if (inChild != nullptr) inChild();
            execvp(argv[0], argv.data());
            _exit(127);
        }
        if (stdinFd >= 0) close(stdinFd);
        if (stdoutFd >= 0) close(stdoutFd);
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    ~ChildProcess() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
        close(err_);
    }

    // Reads standard output until it holds at least `count` bytes, it ends,
    // or the deadline passes; returns everything read so far.
    const std::string& readOutput(std::size_t count, std::chrono::milliseconds deadline) {
        if (!outputEnded_) outputEnded_ = readUntil(out_, output_, count, deadline);
        return output_;
    }

    const std::string& readAllOutput(std::chrono::milliseconds deadline) {
        return readOutput(static_cast<std::size_t>(-1), deadline);
    }

    // The exit status once the child has ended within the deadline, or -1.
    int waitExit(std::chrono::milliseconds deadline) {
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (!reaped_) {
            int status = 0;
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                reaped_ = true;
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() >= until) return -1;
            usleep(2000);
        }
        return status_;
    }

    pid_t pid() const { return pid_; }

    // Processor time the child has used so far, in clock ticks.
    long cpuTicks() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The fields after the command name, which ends with the last ')'.
        std::istringstream fields(all.substr(all.rfind(')') + 2));
        std::string field;
        for (int i = 3; i < 14 && fields >> field; ++i) {
        }
        long user = 0;
        long system = 0;
        fields >> user >> system;
        return user + system;
    }

    // How often the child has gone to sleep and woken so far.
    long wakeups() const { return procStatusField(pid_, "voluntary_ctxt_switches:"); }

    // Whatever the child wrote to standard error (after it has ended).
    std::string errorOutput() {
        std::string all;
        char buffer[4096];
        fcntl(err_, F_SETFL, O_NONBLOCK);
        for (ssize_t got; (got = ::read(err_, buffer, sizeof buffer)) > 0;)
            all.append(buffer, static_cast<std::size_t>(got));
        return all;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    bool reaped_ = false;
    bool outputEnded_ = false;
    int status_ = -1;
    std::string output_;
};

// The standard run answered one line at a time over `input`, as a person
// would: each prompt must have arrived before its answer is sent, and the
// verdict before the final line. `waiting(step)` runs before each of the
// five lines (answers 0 to 3, then the final line) to check how the
// program waits. The run must then end with status 0 and nothing more.
template <class Waiting>
void answerStandardRunLineByLine(ChildProcess& child, int input, std::chrono::milliseconds deadline, Waiting waiting) {
    using namespace dialogue_cases;
    const std::string lines[] = {"1\n", "1\n", "1\n", "2\n", "\n"};
    const std::string* after[] = {&prompt2, &prompt3, &prompt4, &biblical};
    std::string expected = prompt1;
    for (std::size_t step = 0; step < std::size(lines); ++step) {
        EXPECT_EQ(child.readOutput(expected.size(), deadline), expected) << "before line " << step;
        waiting(step);
        writeAll(input, lines[step]);
        if (step < std::size(after)) expected += *after[step];
    }
    EXPECT_EQ(child.waitExit(deadline), 0);
    EXPECT_EQ(child.readAllOutput(deadline), expected);
}
