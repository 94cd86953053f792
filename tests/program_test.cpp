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

// The program takes no options and opens no file: whatever its arguments,
// it holds the same dialogue as with none.
TEST(ProgramArguments, ChangeNothing) {
    const Case& standard = dialogue_cases::cases.front();
    const std::vector<std::vector<std::string>> argumentLists = {
        {"--help"}, {"--help", "bogus"}, {"-h"}, {"--version"}, {"-"}, {""}, {"/etc/passwd"}, {"1", "1", "1", "2"}};
    for (const auto& arguments : argumentLists) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        int in[2];
        ASSERT_EQ(pipe(in), 0);
        ChildProcess child(in[0], ChildProcess::outputPipe, nullptr, arguments);
        writeAll(in[1], standard.input);
        close(in[1]);
        expectRun(child, standard);
    }
}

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

// The requests themselves, on real streams. Reads: from a file whose
// offset this side shares, every request must have asked for 128 bytes.
// Writes: each one a packet of its own on a packet-mode pipe, one per write
// statement of the standard run.
TEST(Requests, ReadsAskForWholeBuffersAndEachWriteStatementIsOne) {
    char path[] = "/tmp/questionnaire-input-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    unlink(path);
    // The answers start after 300 blanks, so three requests reach them.
    writeAll(fd, std::string(300, '\n') + dialogue_cases::standardAnswers + std::string(1000, 'x'));
    lseek(fd, 0, SEEK_SET);
    const int offset = dup(fd);
    int out[2];
    ASSERT_EQ(pipe2(out, O_DIRECT), 0);
    ChildProcess child(fd, out[1]);
    std::vector<std::string> packets;
    char buffer[4096];
    for (pollfd ready{out[0], POLLIN, 0}; poll(&ready, 1, 20000) > 0;) {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        packets.emplace_back(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    EXPECT_EQ(child.waitExit(deadline), 0);
    EXPECT_EQ(lseek(offset, 0, SEEK_CUR), 3 * 128);
    close(offset);
    std::string all;
    for (const std::string& p : packets) all += p;
    EXPECT_EQ(all, dialogue_cases::prompts + dialogue_cases::biblical);
    // Four prompts, the verdict, and its closing words.
    EXPECT_EQ(packets.size(), 6U);
}

}  // namespace
