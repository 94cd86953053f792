// The built executable on streams that fail or never end: it must end with
// status 0, write only what comes before the failure, and keep its memory
// flat however much input it wades through.

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "child_process.h"
#include "dialogue_cases.h"

namespace {

using namespace std::chrono_literals;
constexpr auto deadline = 60s;

// An input pipe that stays open and silent: a program that tried to read
// from it would hang, so ending at once shows that it read nothing.
struct SilentInput {
    SilentInput() { EXPECT_EQ(pipe(fds), 0); }
    ~SilentInput() { close(fds[1]); }
    int readEnd() const { return fds[0]; }
    int fds[2] = {-1, -1};
};

TEST(FailingOutput, ReaderHasGone) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    close(out[0]);
    SilentInput input;
    ChildProcess child(input.readEnd(), out[1]);
    EXPECT_EQ(child.waitExit(deadline), 0);
    EXPECT_EQ(child.errorOutput(), "");
}

TEST(FailingOutput, DeviceFull) {
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    SilentInput input;
    ChildProcess child(input.readEnd(), full);
    EXPECT_EQ(child.waitExit(deadline), 0);
    EXPECT_EQ(child.errorOutput(), "");
}

TEST(FailingOutput, Closed) {
    SilentInput input;
    ChildProcess child(input.readEnd(), ChildProcess::closedStream);
    EXPECT_EQ(child.waitExit(deadline), 0);
    EXPECT_EQ(child.errorOutput(), "");
}

TEST(FailingInput, Closed) {
    ChildProcess child(ChildProcess::closedStream);
    EXPECT_EQ(child.readAllOutput(deadline), dialogue_cases::prompt1);
    EXPECT_EQ(child.waitExit(deadline), 0);
    EXPECT_EQ(child.errorOutput(), "");
}

TEST(FailingInput, Directory) {
    const int dir = open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dir, 0);
    ChildProcess child(dir);
    EXPECT_EQ(child.readAllOutput(deadline), dialogue_cases::prompt1);
    EXPECT_EQ(child.waitExit(deadline), 0);
}

// Descriptors the parent left non-blocking: the program must wait for them
// as for blocking ones, asleep, and never change their flags.
void setNonBlocking(int fd) { ASSERT_EQ(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK), 0); }

// Waits a while before the next line is sent: the program must still be
// running, and asleep, waking no more often than a nap of 10 ms would
// (20 times in the 200 ms).
void expectAsleepWhileWaiting(ChildProcess& child) {
    const long ticks = child.cpuTicks();
    const long wakeups = child.wakeups();
    EXPECT_EQ(child.waitExit(200ms), -1);      // waiting, not fallen silent
    EXPECT_LE(child.cpuTicks() - ticks, 5);    // and asleep while it waits
    EXPECT_LE(child.wakeups() - wakeups, 40);  // for more than a moment at a time
}

TEST(NonBlockingStreams, InputWhoseAnswersArriveLater) {
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    setNonBlocking(in[0]);
    const int shared = dup(in[0]);  // the same open stream, to look at its flags afterwards
    ChildProcess child(in[0]);
    answerStandardRunLineByLine(child, in[1], deadline, [&](std::size_t) { expectAsleepWhileWaiting(child); });
    EXPECT_NE(fcntl(shared, F_GETFL) & O_NONBLOCK, 0);
    close(shared);
    close(in[1]);
}

TEST(NonBlockingStreams, OutputPipeNearlyFullAndReadLater) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    setNonBlocking(out[1]);
    // Room for the first prompt only: the second write finds the pipe full.
    const int capacity = fcntl(out[1], F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    const std::size_t filler = static_cast<std::size_t>(capacity) - 100;
    const std::string page(4096, 'f');
    for (std::size_t put = 0; put < filler; put += page.size())
        writeAll(out[1], std::string_view(page).substr(0, filler - put));
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    writeAll(in[1], dialogue_cases::standardAnswers);
    close(in[1]);
    const int readEnd = out[0];
    ChildProcess child(in[0], out[1]);

    const long ticks = child.cpuTicks();
    EXPECT_EQ(child.waitExit(300ms), -1);  // waiting for room, not fallen silent
    EXPECT_LE(child.cpuTicks() - ticks, 5);
    std::string all;
    EXPECT_TRUE(readUntil(readEnd, all, static_cast<std::size_t>(-1), deadline));
    EXPECT_EQ(child.waitExit(deadline), 0);
    EXPECT_EQ(all.substr(0, filler), std::string(filler, 'f'));
    EXPECT_EQ(all.substr(filler), dialogue_cases::prompts + dialogue_cases::biblical);
    close(readEnd);
}

// A wait that itself fails (poll is refused once the process may hold no
// descriptor) must not end the run: the program naps and asks again.
TEST(NonBlockingStreams, InputWhoseWaitFails) {
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    setNonBlocking(in[0]);
    // In a sanitizer build, the leak check at exit needs descriptors of its
    // own, which this test takes away; the program allocates nothing.
    ChildProcess child(in[0], ChildProcess::outputPipe, [] { setenv("ASAN_OPTIONS", "detect_leaks=0", 1); });
    // Each answer must still be taken promptly: a nap far longer than 10 ms
    // would show in the time from a line's sending to the next prompt.
    auto sent = std::chrono::steady_clock::now();
    answerStandardRunLineByLine(child, in[1], deadline, [&](std::size_t step) {
        if (step > 0) {
            EXPECT_LT(std::chrono::steady_clock::now() - sent, 500ms) << "line " << step - 1 << " seen late";
        }
        if (step == 0) {
            // Asleep in its wait by now; from here on, poll is refused.
            EXPECT_EQ(child.waitExit(200ms), -1);
            const rlimit none{0, 0};
            ASSERT_EQ(prlimit(child.pid(), RLIMIT_NOFILE, &none, nullptr), 0);
        }
        expectAsleepWhileWaiting(child);
        sent = std::chrono::steady_clock::now();
    });
    close(in[1]);
}

// Standard output a file that may not grow past 100 bytes: the second
// prompt fits in part, the rest of it is sent and refused, and the run
// falls silent at once, without waiting for the second answer. (Were the
// rest of a short write dropped, the request would pass for a success and
// the program would wait for input that never comes.)
TEST(FailingOutput, FileAtItsSizeLimit) {
    char path[] = "/tmp/questionnaire-output-XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    unlink(path);
    const int kept = dup(file);
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    writeAll(in[1], "1\n");
    ChildProcess child(in[0], file, [] {
        const rlimit small{100, 100};
        setrlimit(RLIMIT_FSIZE, &small);
    });
    EXPECT_EQ(child.waitExit(deadline), 0);
    EXPECT_EQ(child.errorOutput(), "");
    char written[256];
    const ssize_t size = pread(kept, written, sizeof written, 0);
    const std::string whole = dialogue_cases::prompts + dialogue_cases::biblical;
    EXPECT_EQ(std::string(written, static_cast<std::size_t>(std::max<ssize_t>(size, 0))), whole.substr(0, 100));
    close(kept);
    close(in[1]);
}

// Every write to standard output returns 0, as a seccomp filter can make
// it do: a stream that takes nothing must end the run, not be asked for
// ever.
void writesToStandardOutputTakeNothing() {
    // The low half of write's first argument, the descriptor.
    const std::uint32_t fdArgument =
        offsetof(seccomp_data, args[0]) + (std::endian::native == std::endian::little ? 0 : 4);
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_write, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, fdArgument),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, STDOUT_FILENO, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | 0),  // "succeeds" with 0 bytes
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(code)), code};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        _exit(126);
}

TEST(FailingOutput, TakesNothing) {
    SilentInput input;
    ChildProcess child(input.readEnd(), ChildProcess::outputPipe, writesToStandardOutputTakeNothing);
    // A program still running would hold its output open: nothing to wait for.
    ASSERT_EQ(child.waitExit(10s), 0);
    EXPECT_EQ(child.readAllOutput(deadline), "");
    EXPECT_EQ(child.errorOutput(), "");
}

// Peak resident set of a running process, in KiB.
long peakResidentKiB(pid_t pid) { return procStatusField(pid, "VmHWM:"); }

// Runs the standard answers with `filler` bytes of `fill` sent after the
// text `before`, then the rest; returns the child's peak memory, measured
// during the final wait.
long standardRunWith(const std::string& before, char fill, std::size_t filler, const std::string& after) {
    int in[2];
    EXPECT_EQ(pipe(in), 0);
    // In a sanitizer build, the fake stack frames that catch a use after
    // return take memory of their own that grows with the calls made; newer
    // runtimes check for it by default, older ones do not. Off, the figure
    // is the program's alone whichever runtime the compiler brought.
    ChildProcess child(in[0], ChildProcess::outputPipe,
                       [] { setenv("ASAN_OPTIONS", "detect_stack_use_after_return=0", 1); });
    writeAll(in[1], before);
    const std::string chunk(1 << 16, fill);
    for (std::size_t sent = 0; sent < filler; sent += chunk.size())
        writeAll(in[1], std::string_view(chunk).substr(0, filler - sent));
    writeAll(in[1], after);
    const std::string expected = dialogue_cases::prompts + dialogue_cases::biblical;
    EXPECT_EQ(child.readOutput(expected.size(), deadline), expected);
    const long peak = peakResidentKiB(child.pid());
    writeAll(in[1], "\n");
    close(in[1]);
    const int status = child.waitExit(deadline);
    EXPECT_EQ(status, 0);
    // The rest of the output is only worth waiting for once the run has ended.
    if (status >= 0) {
        EXPECT_EQ(child.readAllOutput(deadline), expected);
    }
    return peak;
}

constexpr std::size_t hugeInput = std::size_t{256} << 20;
constexpr long allowedGrowthKiB = 512;

TEST(UnboundedInput, BlankInputBeforeAnAnswer) {
    const long small = standardRunWith("", '\n', 0, "1\n1\n1\n2\n");
    const long huge = standardRunWith("", '\n', hugeInput, "1\n1\n1\n2\n");
    const long spaces = standardRunWith("", ' ', hugeInput, "1\n1\n1\n2\n");
    ASSERT_GT(small, 0);
    EXPECT_LT(huge - small, allowedGrowthKiB);
    EXPECT_LT(spaces - small, allowedGrowthKiB);
}

TEST(UnboundedInput, AnswerLineWhoseRestIsDiscarded) {
    const long small = standardRunWith("1 ", 'x', 0, "\n1\n1\n2\n");
    const long huge = standardRunWith("1 ", 'x', hugeInput, "\n1\n1\n2\n");
    ASSERT_GT(small, 0);
    EXPECT_LT(huge - small, allowedGrowthKiB);
}

}  // namespace
