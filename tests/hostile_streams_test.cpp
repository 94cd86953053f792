// The built executable on streams that fail or never end: it must end with
// status 0, write only what comes before the failure, and keep its memory
// flat however much input it wades through.

#include <gtest/gtest.h>

#include <fstream>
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

// Peak resident set of a running process, in KiB.
long peakResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Runs the standard answers with `filler` bytes of `fill` sent after the
// text `before`, then the rest; returns the child's peak memory, measured
// during the final wait.
long standardRunWith(const std::string& before, char fill, std::size_t filler, const std::string& after) {
    int in[2];
    EXPECT_EQ(pipe(in), 0);
    ChildProcess child(in[0]);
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
    EXPECT_EQ(child.waitExit(deadline), 0);
    EXPECT_EQ(child.readAllOutput(deadline), expected);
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
