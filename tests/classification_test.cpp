/*
 * Checks the questionnaire's classifier and its verdict texts against tables held by the tests.
 * One part feeds chosen answer rows to classify and compares the verdict it returns and the two
 * codes it writes into the same Answers object. A second runs a grid of in-range answers and
 * compares how often each verdict comes up, which catches rule changes that the chosen rows miss.
 * The last matches verdict texts to dialogue_cases by index, so both must keep the same order.
 */
#include "questionnaire/classification.h"

#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "dialogue_cases.h"

namespace {

using questionnaire::Answers;
using questionnaire::Verdict;

// The four answers, then the codes classify must set (focus, family) and
// the verdict it must pick.
struct ClassCase {
    // Signed values, because the rows also try answers outside the sweep's ranges, such as -1, 0
    // and 5.
    std::int16_t truth, history, miracle, resurrection;
    // In the rows below, focus is 1 when truth and history are both 1 and otherwise 2; family is 2
    // when resurrection is 2 and otherwise 1. So 1,2,3,3 expects focus 2 and family 1.
    std::int16_t focus, family;
    Verdict verdict;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ClassCase. A failing row then shows as its answers, such as 1,1,3,-1, which no other row shares.
void PrintTo(const ClassCase& c, std::ostream* os) {
    *os << c.truth << ',' << c.history << ',' << c.miracle << ',' << c.resurrection;
}

class Classification : public testing::TestWithParam<ClassCase> {};

TEST_P(Classification, PicksVerdictAndSetsCodes) {
    const ClassCase& c = GetParam();
    // Not const, since classify stores focus and family in it.
    Answers a{c.truth, c.history, c.miracle, c.resurrection};
    EXPECT_EQ(questionnaire::classify(a), c.verdict);
    EXPECT_EQ(a.focus, c.focus);
    EXPECT_EQ(a.family, c.family);
    // The answers themselves are left alone.
    EXPECT_EQ(a.truth, c.truth);
    EXPECT_EQ(a.resurrection, c.resurrection);
}

// Many rows are a named verdict's answers with one value moved: 1,1,3,1 gives Mormonism, while
// resurrection 0, 3 or -1 in its place gives UnidentifiedHistorical.
INSTANTIATE_TEST_SUITE_P(
    Rules, Classification,
    testing::Values(
        ClassCase{1, 1, 1, 2, 1, 2, Verdict::BiblicalChristian},
        ClassCase{1, 1, 1, 1, 1, 1, Verdict::UnidentifiedHistorical}, ClassCase{1, 1, 3, 1, 1, 1, Verdict::Mormonism},
        ClassCase{1, 1, 2, 1, 1, 1, Verdict::JudaismIslam},
        ClassCase{1, 1, 3, 3, 1, 1, Verdict::UnidentifiedHistorical},
        ClassCase{1, 1, 4, 3, 1, 1, Verdict::UnidentifiedHistorical},
        ClassCase{2, 3, 4, 3, 2, 1, Verdict::LiberalismNewAge}, ClassCase{2, 1, 2, 1, 2, 1, Verdict::Buddhism},
        ClassCase{1, 2, 3, 3, 2, 1, Verdict::Bahai}, ClassCase{3, 2, 2, 2, 2, 2, Verdict::RomanCatholicism},
        ClassCase{3, 4, 2, 2, 2, 2, Verdict::Existential}, ClassCase{3, 4, 1, 2, 2, 2, Verdict::Existential},
        ClassCase{1, 1, 2, 2, 1, 2, Verdict::UnidentifiedChristian},
        ClassCase{0, 0, 0, 0, 2, 1, Verdict::UnidentifiedIrrational},
        ClassCase{5, 5, 5, 2, 2, 2, Verdict::UnidentifiedChristian},
        ClassCase{2, 2, 4, 0, 2, 1, Verdict::UnidentifiedIrrational},
        ClassCase{1, 1, 3, -1, 1, 1, Verdict::UnidentifiedHistorical}, ClassCase{2, 2, 2, 4, 2, 1, Verdict::Buddhism},
        ClassCase{-1, 1, 2, 1, 2, 1, Verdict::Buddhism},
        // Every comparison is an equality: a value just outside the one a
        // test names fails that test and falls through to its group's catch-all.
        ClassCase{1, 0, 3, 1, 2, 1, Verdict::Bahai}, ClassCase{1, 1, 3, 0, 1, 1, Verdict::UnidentifiedHistorical},
        ClassCase{1, 1, 4, 1, 1, 1, Verdict::UnidentifiedHistorical},
        ClassCase{1, 1, 2, 0, 1, 1, Verdict::UnidentifiedHistorical},
        ClassCase{1, 1, 2, 3, 1, 1, Verdict::UnidentifiedHistorical},
        ClassCase{2, 2, 1, 3, 2, 1, Verdict::UnidentifiedIrrational},
        ClassCase{2, 2, 5, 3, 2, 1, Verdict::UnidentifiedIrrational},
        ClassCase{2, 2, 4, 4, 2, 1, Verdict::UnidentifiedIrrational},
        ClassCase{3, 3, 2, 2, 2, 2, Verdict::UnidentifiedChristian},
        ClassCase{3, 2, 1, 2, 2, 2, Verdict::UnidentifiedChristian},
        ClassCase{3, 2, 3, 2, 2, 2, Verdict::UnidentifiedChristian},
        ClassCase{2, 4, 1, 2, 2, 2, Verdict::UnidentifiedChristian},
        ClassCase{4, 4, 1, 2, 2, 2, Verdict::UnidentifiedChristian},
        ClassCase{3, 5, 1, 2, 2, 2, Verdict::UnidentifiedChristian},
        ClassCase{3, 3, 1, 2, 2, 2, Verdict::UnidentifiedChristian},
        ClassCase{0, 1, 1, 2, 2, 2, Verdict::UnidentifiedChristian},
        ClassCase{2, 1, 1, 2, 2, 2, Verdict::UnidentifiedChristian},
        ClassCase{1, 0, 1, 2, 2, 2, Verdict::UnidentifiedChristian},
        ClassCase{1, 2, 1, 2, 2, 2, Verdict::UnidentifiedChristian},
        ClassCase{1, 1, 0, 2, 1, 2, Verdict::UnidentifiedChristian}));

TEST(Classification, CountsOverAllInRangeAnswers) {
    std::map<Verdict, int> counts;
    for (std::int16_t t = 1; t <= 4; ++t)
        for (std::int16_t h = 1; h <= 4; ++h)
            for (std::int16_t m = 1; m <= 4; ++m)
                for (std::int16_t r = 1; r <= 3; ++r) {
                    // Built anew for each combination, so codes written by one call cannot reach
                    // the next.
                    Answers a{t, h, m, r};
                    // A verdict gets a key only once it is returned, so one that never comes up is
                    // absent rather than 0.
                    ++counts[questionnaire::classify(a)];
                }
    // The counts must add up to 4 * 4 * 4 * 3 = 192 combinations. The verdicts for resurrection 2
    // share 64 of them: 55 + 4 + 4 + 1.
    const std::map<Verdict, int> expected = {
        {Verdict::UnidentifiedChristian, 55},
        {Verdict::UnidentifiedIrrational, 45},
        {Verdict::Buddhism, 30},
        {Verdict::Bahai, 30},
        {Verdict::LiberalismNewAge, 15},
        {Verdict::UnidentifiedHistorical, 6},
        {Verdict::RomanCatholicism, 4},
        {Verdict::Existential, 4},
        {Verdict::BiblicalChristian, 1},
        {Verdict::JudaismIslam, 1},
        {Verdict::Mormonism, 1},
    };
    // Map equality compares keys as well as counts, so a missing or extra verdict fails too.
    EXPECT_EQ(counts, expected);
}

// Each verdict's text is the one the tests hold, byte for byte: a change
// names the verdict it is in.
TEST(VerdictText, EachIsTheTestsOwn) {
    // An assertion that ends the test, because the loop indexes verdicts up to verdictCount.
    ASSERT_EQ(dialogue_cases::verdicts.size(), questionnaire::verdictCount);
    for (std::size_t i = 0; i < questionnaire::verdictCount; ++i)
        EXPECT_EQ(questionnaire::verdictText(static_cast<Verdict>(i)),
                  std::string_view(dialogue_cases::verdicts[i].text))
            << dialogue_cases::verdicts[i].name;
}

}  // namespace
