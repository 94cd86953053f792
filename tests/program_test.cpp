// The built executable, with its standard input a pipe, a regular file or a
// terminal, must write exactly the expected bytes and end with status 0.

#include <gtest/gtest.h>

#include <cstdlib>

#include "child_process.h"
#include "dialogue_cases.h"

namespace {

using namespace std::chrono_literals;
using dialogue_cases::Case;

constexpr auto deadline = 20s;

void expectRun(ChildProcess& child, const Case& c) {
    EXPECT_EQ(child.readAllOutput(deadline), c.output);
    EXPECT_EQ(child.waitExit(deadline), 0);
    EXPECT_EQ(child.errorOutput(), "");
}

class Program : public testing::TestWithParam<Case> {};

TEST_P(Program, InputFromAPipe) {
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    ChildProcess child(in[0]);
    writeAll(in[1], GetParam().input);
    close(in[1]);
    expectRun(child, GetParam());
}

TEST_P(Program, InputFromAFile) {
    char path[] = "/tmp/questionnaire-input-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    unlink(path);
    writeAll(fd, GetParam().input);
    lseek(fd, 0, SEEK_SET);
    ChildProcess child(fd);
    expectRun(child, GetParam());
}

class ProgramOnTerminal : public testing::TestWithParam<Case> {};

TEST_P(ProgramOnTerminal, InputFromATerminal) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ChildProcess child(slave);
    // The terminal echoes what is typed back to this side; nothing reads it,
    // and these inputs are far too small to fill its buffer.
    writeAll(master, GetParam().input);
    expectRun(child, GetParam());
    close(master);
}

INSTANTIATE_TEST_SUITE_P(Cases, Program, testing::ValuesIn(dialogue_cases::cases),
                         [](const auto& info) { return std::string(info.param.name); });
// A terminal's line discipline would rewrite CR and act on some control bytes.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramOnTerminal, testing::ValuesIn(dialogue_cases::terminalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// An interactive session over a pipe: every prompt must arrive before its
// answer is sent, and the program must wait for the return key.
TEST(ProgramDialogue, PromptsArriveBeforeAnswersAndTheEndWaitsForALine) {
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    ChildProcess child(in[0]);
    answerStandardRunLineByLine(child, in[1], deadline, [&](std::size_t step) {
        // The final wait: still running with no line to read.
        if (step == 4) {
            EXPECT_EQ(child.waitExit(300ms), -1);
        }
    });
    close(in[1]);
}

}  // namespace
