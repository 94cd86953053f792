// The program on a terminal, as a person meets it: it runs inside tmux, the
// answers are typed key by key, and what counts is what the screen shows.
// Run against the Windows executable under wine (QUESTIONNAIRE_COMMAND),
// the same cases show both platforms' consoles behave alike.
//
// When each prompt must appear comes from the dialogue itself over a
// scripted stream that delivers one typed line per read request: after
// the k-th line, the screen shows what the program had written by its
// (k+1)-th request, and nothing of what comes after.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "dialogue_cases.h"
#include "questionnaire/dialogue.h"
#include "scripted_streams.h"

namespace {

using namespace std::chrono_literals;
using dialogue_cases::Case;

// Wine's first start in a prefix is slow; a hang still fails the step.
constexpr auto deadline = 60s;
constexpr auto settle = 300ms;
const std::string endOfInputKey = "C-d";  // a keystroke of its own, not a line
// Ctrl+Z then Enter, the end of input on a Windows console.
const std::string ctrlZThenEnter = "C-z Enter";

std::string shellQuoted(const std::string& word) {
    std::string out = "'";
    for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    pclose(pipe);
    return out;
}

// The program as a shell command, each word quoted: the override, or the
// executable these tests were built with.
std::string programCommand() {
    std::string command;
    for (const std::string& word : ChildProcess::command()) command += shellQuoted(word) + " ";
    return command;
}

// One tmux server of its own per terminal, so tests may run side by side.
// Its socket and the status file live in a folder of the terminal's own,
// removed with it, so that no run leaves anything behind.
class Terminal {
public:
    Terminal() {
        std::string pattern = testing::TempDir() + "questionnaire-console-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no folder for the terminal");
        folder_ = pattern;
        // No configuration of the user's: the screen must be tmux's own.
        tmux_ = "tmux -f /dev/null -S " + shellQuoted(folder_ + "/socket") + " ";
        statusFile_ = folder_ + "/status";
        unsetenv("TMUX");
        // The shell stays after the program, to keep the screen readable,
        // for as long as this test process lives. Should the test process
        // die without its destructor running, a watcher beside the program
        // removes the folder and ends everything in the terminal, so that
        // the tmux server ends too.
        const std::string watcher = "{ while kill -0 " + std::to_string(getpid()) +
                                    " 2>/dev/null; do sleep 1; done; rm -rf " + shellQuoted(folder_) + "; kill 0; } & ";
        const std::string script = watcher + programCommand() + "; echo $? > " + shellQuoted(statusFile_ + ".part") +
                                   " && mv " + shellQuoted(statusFile_ + ".part") + " " + shellQuoted(statusFile_) +
                                   "; wait";
        // Run by sh itself, never by the user's login shell, which may be
        // another shell's or none at all (a build user's nologin).
        run(tmux_ + "new-session -d -s console -x 250 -y 50 /bin/sh -c " + shellQuoted(script));
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal() {
        run(tmux_ + "kill-server 2>/dev/null");
        run("rm -rf " + shellQuoted(folder_));
    }

    // Each line on the screen, without trailing blanks.
    std::vector<std::string> screen() const {
        std::vector<std::string> lines;
        std::istringstream all(run(tmux_ + "capture-pane -p -t console"));
        for (std::string line; std::getline(all, line);) {
            line.erase(line.find_last_not_of(' ') + 1);
            lines.push_back(line);
        }
        return lines;
    }

    void type(const std::string& keystroke) const {
        if (keystroke == endOfInputKey || keystroke == ctrlZThenEnter)
            run(tmux_ + "send-keys -t console " + keystroke);
        else
            run(tmux_ + "send-keys -t console -l -- " + shellQuoted(keystroke) + " \\; send-keys -t console Enter");
    }

    // The program's exit status once it has ended, or -1.
    int exitStatus() const {
        std::ifstream file(statusFile_);
        int status = -1;
        file >> status;
        return status;
    }

private:
    std::string tmux_;
    std::string folder_;
    std::string statusFile_;
};

// The whole lines among the program's first `bytes` bytes of output.
std::vector<std::string> linesOf(const std::string& output, std::size_t bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = output.find("\r\n", at)) != std::string::npos && end + 2 <= bytes;
         at = end + 2) {
        std::string line = output.substr(at, end - at);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

// Whether `lines` appear on the screen in order, with `next` nowhere after them.
bool shows(const std::vector<std::string>& screen, const std::vector<std::string>& lines, const std::string* next) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        while (at < screen.size() && screen[at] != line) ++at;
        if (at++ == screen.size()) return false;
    }
    for (; next != nullptr && at < screen.size(); ++at)
        if (screen[at] == *next) return false;
    return true;
}

struct Typed {
    const char* name;
    std::vector<std::string> keystrokes;  // lines typed, each then Enter, or one of the keys above
    // Every byte the program writes, for each way the console may hand the
    // keystrokes over (see readingsOf): one, or two with Ctrl+Z then Enter.
    std::vector<std::string> outputs;
};

void PrintTo(const Typed& t, std::ostream* os) { *os << t.name; }

// What a keystroke may reach the program as. A line arrives with its LF and
// the end-of-input key as a read that brings nothing. Ctrl+Z then Enter is
// the console's to hand over: as an empty line (wine 8, whose terminal drops
// Ctrl+Z) or as the byte 0x1A (wine 10, which takes the key itself), which
// ends the input for good.
std::vector<std::string> readingsOf(const std::string& keystroke) {
    if (keystroke == endOfInputKey) return {""};
    if (keystroke == ctrlZThenEnter) return {"\n", "\x1a\r\n"};
    return {keystroke + "\n"};
}

// One way the program may take the keystrokes: all it writes, and how much
// of that it has written by each read request.
struct Outcome {
    std::string output;
    std::vector<std::size_t> outputAtRead;
};

// The program's outcome when every ambiguous keystroke reaches it as its
// `reading`-th reading, from the dialogue over a scripted stream.
Outcome outcomeOf(const std::vector<std::string>& keystrokes, std::size_t reading) {
    ScriptedStreams model;
    for (const std::string& k : keystrokes) {
        const std::vector<std::string> readings = readingsOf(k);
        model.steps.push_back({readings[std::min(reading, readings.size() - 1)]});
    }
    questionnaire::runQuestionnaire(model);
    return {model.output(), model.outputAtRead};
}

class Console : public testing::TestWithParam<Typed> {};

TEST_P(Console, PromptsWaitForTheirAnswersAndTheEndWaitsForALine) {
    const Typed& t = GetParam();
    std::vector<Outcome> candidates;
    for (std::size_t r = 0; r < t.outputs.size(); ++r) {
        candidates.push_back(outcomeOf(t.keystrokes, r));
        ASSERT_EQ(candidates.back().output, t.outputs[r]);
    }

    Terminal terminal;
    // After `typed` keystrokes: the program still waits, with the screen
    // showing what it wrote by its next read and nothing of the line after;
    // or, past its last read, it has ended with status 0 and the screen shows
    // all it wrote.
    const auto holds = [&](const Outcome& c, std::size_t typed, const std::vector<std::string>& screen) {
        const std::vector<std::string> all = linesOf(c.output, c.output.size());
        const bool ended = typed >= c.outputAtRead.size();
        const std::vector<std::string> lines = linesOf(c.output, ended ? c.output.size() : c.outputAtRead[typed]);
        const std::string* next = lines.size() < all.size() ? &all[lines.size()] : nullptr;
        return shows(screen, lines, next) && terminal.exitStatus() == (ended ? 0 : -1);
    };
    // Whether the step shows anything new, so that waiting for it can end.
    const auto eventful = [](const Outcome& c, std::size_t typed) {
        return typed >= c.outputAtRead.size() || c.outputAtRead[typed] > c.outputAtRead[typed - 1];
    };
    // Waits until one candidate's step shows, then keeps those that hold.
    const auto expectStep = [&](std::size_t typed, const std::string& step) {
        const auto until = std::chrono::steady_clock::now() + deadline;
        const auto anyHolds = [&] {
            const std::vector<std::string> screen = terminal.screen();
            return std::any_of(candidates.begin(), candidates.end(),
                               [&](const Outcome& c) { return holds(c, typed, screen); });
        };
        while (!anyHolds() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(50ms);
        std::this_thread::sleep_for(settle);
        const std::vector<std::string> screen = terminal.screen();
        std::erase_if(candidates, [&](const Outcome& c) { return !holds(c, typed, screen); });
        std::string shown;
        for (const std::string& line : screen) shown += line + "\n";
        EXPECT_FALSE(candidates.empty()) << step << ", exit status " << terminal.exitStatus()
                                         << " (-1: still running), the screen:\n"
                                         << shown;
    };

    expectStep(0, "before anything is typed");
    for (std::size_t typed = 1; typed <= t.keystrokes.size() && !HasFailure(); ++typed) {
        const std::string& keystroke = t.keystrokes[typed - 1];
        terminal.type(keystroke);
        // Where the candidates part and one of them shows nothing new, the
        // next keystroke tells them apart without waiting for a timeout.
        if (candidates.size() > 1 && typed < t.keystrokes.size() &&
            std::any_of(candidates.begin(), candidates.end(), [&](const Outcome& c) { return !eventful(c, typed); })) {
            std::this_thread::sleep_for(settle);
            continue;
        }
        expectStep(typed, "after typing \"" + keystroke + "\"");
        // An ended program takes no more keystrokes.
        if (candidates.size() == 1 && typed >= candidates.front().outputAtRead.size()) break;
    }
}

std::vector<Typed> typedCases() {
    std::vector<Typed> typed;
    for (const Case& c : dialogue_cases::terminalCases()) {
        std::vector<std::string> lines;
        std::istringstream input(c.input);
        for (std::string line; std::getline(input, line);) lines.push_back(line);
        typed.push_back({c.name, lines, {c.output}});
    }
    return typed;
}

INSTANTIATE_TEST_SUITE_P(Cases, Console, testing::ValuesIn(typedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A terminal's end-of-input key ends only the read waiting for it: at the
// second answer it gives 0, then the rest of that line is waited for.
INSTANTIATE_TEST_SUITE_P(EndOfInputKey, Console,
                         testing::Values(Typed{"AtTheSecondAnswer",
                                               {"1", endOfInputKey, "", "1", "2", ""},
                                               {dialogue_cases::prompts + dialogue_cases::christian}},
                                         Typed{
                                             "AtEveryStep",
                                             {endOfInputKey, endOfInputKey, endOfInputKey, endOfInputKey, endOfInputKey,
                                              endOfInputKey, endOfInputKey, endOfInputKey, endOfInputKey},
                                             {dialogue_cases::prompts + dialogue_cases::irrational}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only under wine: on a Linux terminal Ctrl+Z is the suspend key. As an
// empty line it is passed over and the answers go on; as the byte 0x1A it
// ends the input, so the other answers are 0 and nothing more is waited for.
INSTANTIATE_TEST_SUITE_P(WineConsole, Console,
                         testing::Values(Typed{"CtrlZThenEnter",
                                               {"1", ctrlZThenEnter, "3", "1", "2", ""},
                                               {dialogue_cases::prompts + dialogue_cases::christian,
                                                dialogue_cases::prompts + dialogue_cases::irrational}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
