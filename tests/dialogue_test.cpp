/*
 * Runs the questionnaire in process over scripted streams and compares what it writes, its status
 * and its closing of the streams with the shared cases. The parameterized test checks the bytes of
 * whole runs; the others pin down how those bytes are divided into read and write requests, and
 * what a refused write does.
 */
#include "questionnaire/dialogue.h"

#include <gtest/gtest.h>

#include <tuple>

#include "dialogue_cases.h"
#include "scripted_streams.h"

namespace {

using dialogue_cases::Case;

class Dialogue : public testing::TestWithParam<std::tuple<Case, std::size_t>> {};

TEST_P(Dialogue, WritesExactlyTheExpectedBytes) {
    const auto& [c, split] = GetParam();
    ScriptedStreams streams(c.input, split);
    EXPECT_EQ(questionnaire::runQuestionnaire(streams), 0);
    EXPECT_EQ(streams.output(), c.output);
    EXPECT_EQ(streams.closes, 1);
}

// Seventeen cases at three read sizes make 51 tests. At 5 bytes, CrLfLines arrives as "1\r\n1\r"
// then "\n1\r\n2", so a line end falls across two reads.
INSTANTIATE_TEST_SUITE_P(Cases, Dialogue,
                         testing::Combine(testing::ValuesIn(dialogue_cases::cases), testing::Values(1, 5, 128)),
                         [](const auto& info) {
                             // GoogleTest needs unique names of letters, digits and underscores,
                             // so case names must keep to these, as in CrLfLines_split5.
                             return std::string(std::get<0>(info.param).name) + "_split" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(DialogueRequests, StandardRunTakesOneReadAndSixWrites) {
    ScriptedStreams streams(dialogue_cases::standardAnswers);
    questionnaire::runQuestionnaire(streams);
    EXPECT_EQ(streams.readSizes.size(), 1U);
    // Stops the test here on a wrong count, since the indexing below would run past the end.
    ASSERT_EQ(streams.writes.size(), 6U);
    EXPECT_EQ(streams.writes[0], dialogue_cases::prompt1);
    EXPECT_EQ(streams.writes[4], dialogue_cases::verdict("BiblicalChristian"));
    EXPECT_EQ(streams.writes[5], dialogue_cases::closing);
}

TEST(DialogueRequests, EveryAnswerWaitsForItsOwnLine) {
    // Each answer line arrives in a request of its own, as typed at a console.
    ScriptedStreams streams;
    streams.steps = {{"1\n"}, {"1\n"}, {"1\n"}, {"2\n"}, {"\n"}};
    questionnaire::runQuestionnaire(streams);
    EXPECT_EQ(streams.readSizes.size(), 5U);
    EXPECT_TRUE(streams.steps.empty());
    EXPECT_EQ(streams.output(), dialogue_cases::prompts + dialogue_cases::biblical);
}

TEST(DialogueRequests, FailedWriteSilencesTheRestWithStatusZero) {
    ScriptedStreams streams(dialogue_cases::standardAnswers);
    // The first prompt gets out and the second is refused, so two requests are counted but one
    // prompt is kept.
    streams.failWriteNumber = 2;
    streams.failWriteCode = 32;
    EXPECT_EQ(questionnaire::runQuestionnaire(streams), 0);
    EXPECT_EQ(streams.output(), dialogue_cases::prompt1);
    EXPECT_EQ(streams.writeRequests, 2U);
    EXPECT_EQ(streams.readSizes.size(), 1U);  // only the first answer was read
    EXPECT_EQ(streams.closes, 1);
}

}  // namespace
