// The standard run with one request failing, for every request in turn.

#include <gtest/gtest.h>

#include "dialogue_cases.h"
#include "questionnaire/dialogue.h"
#include "scripted_streams.h"

namespace {

using namespace dialogue_cases;

// A failed read silences the run at once, whereas input that merely ends leaves the remaining
// answers at zero and the dialogue goes on to its verdict.
enum class Fault { ReadFails, InputEnds, WriteFails };

struct FaultCase {
    Fault fault;
    std::size_t request;  // 1-based number of the read or write request
    std::string output;   // everything that reaches standard output
};

// gtest finds this by argument-dependent lookup and shows a failing case as, say, "read 3".
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << (c.fault == Fault::ReadFails   ? "read "
            : c.fault == Fault::InputEnds ? "input ends at read "
                                          : "write ")
        << c.request;
}

class FaultAtEveryRequest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultAtEveryRequest, LeavesExactlyWhatCameBefore) {
    const FaultCase& c = GetParam();
    // One line per request, as typed at a console: five reads, six writes.
    ScriptedStreams streams;
    streams.steps = {{"1\n"}, {"1\n"}, {"1\n"}, {"2\n"}, {"\n"}};
    // The failing step goes in front of the answer that request would have fetched: for request 3,
    // two lines arrive and the third read gets code 5. Requests count from 1, since 0 would wrap
    // around in the subtraction.
    if (c.fault == Fault::ReadFails) streams.steps.insert(streams.steps.begin() + c.request - 1, {"", 5});
    if (c.fault == Fault::InputEnds) streams.steps.resize(c.request - 1);  // a broken pipe: nothing ever again
    if (c.fault == Fault::WriteFails) {
        streams.failWriteNumber = c.request;
        streams.failWriteCode = 28;
    }

    EXPECT_EQ(questionnaire::runQuestionnaire(streams), 0);
    EXPECT_EQ(streams.output(), c.output);
    EXPECT_EQ(streams.closes, 1);
    // The end of input must not be recorded as a failure.
    EXPECT_EQ(streams.failed, c.fault != Fault::InputEnds);
    EXPECT_EQ(streams.requestsAfterFailure, 0U);
}

// Output when only the sixth write, the closing, is refused.
const std::string verdict = biblical.substr(0, biblical.size() - closing.size());

// With input ending at read 3 the answers are 1, 1, 0, 0, which gives the historical verdict; at
// read 2 they are 1, 0, 0, 0, the irrational one. Read 5 is the final wait, so by then the whole
// output is already written.
INSTANTIATE_TEST_SUITE_P(
    StandardRun, FaultAtEveryRequest,
    testing::Values(FaultCase{Fault::ReadFails, 1, prompt1}, FaultCase{Fault::ReadFails, 2, prompt1 + prompt2},
                    FaultCase{Fault::ReadFails, 3, prompt1 + prompt2 + prompt3},
                    FaultCase{Fault::ReadFails, 4, prompts}, FaultCase{Fault::ReadFails, 5, prompts + biblical},
                    FaultCase{Fault::InputEnds, 1, prompts + irrational},
                    FaultCase{Fault::InputEnds, 2, prompts + irrational},
                    FaultCase{Fault::InputEnds, 3, prompts + historical},
                    FaultCase{Fault::InputEnds, 4, prompts + historical},
                    FaultCase{Fault::InputEnds, 5, prompts + biblical}, FaultCase{Fault::WriteFails, 1, ""},
                    FaultCase{Fault::WriteFails, 2, prompt1}, FaultCase{Fault::WriteFails, 3, prompt1 + prompt2},
                    FaultCase{Fault::WriteFails, 4, prompt1 + prompt2 + prompt3},
                    FaultCase{Fault::WriteFails, 5, prompts}, FaultCase{Fault::WriteFails, 6, prompts + verdict}));

}  // namespace
