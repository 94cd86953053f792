/*
 * Turns four answers into one verdict and supplies the fixed sentence and key for it. classify
 * derives focus and family from the answers, then passes them to one of three rule functions, each
 * ending in an unidentified verdict, so any input gets a result. That verdict is then used
 * directly as an index into a constant table. No state is kept between calls; only the caller's
 * Answers is written.
 */
#include "questionnaire/classification.h"

#include <iterator>

namespace questionnaire {
namespace {

// Every verdict with its key and its text, side by side, in the order of
// the enum: the compiler checks that each row stands where its verdict
// points, so a verdict added in the wrong place cannot shift the others.
struct Entry {
    Verdict verdict;
    std::string_view key;
    std::string_view text;
};
constexpr Entry entries[] = {
    {Verdict::Mormonism, "Mormonism", "Mormonism fails for want of objective proof."},
    {Verdict::JudaismIslam, "JudaismIslam", "Judaism and Islam fail for want of objective proof."},
    {Verdict::UnidentifiedHistorical, "UnidentifiedHistorical",
     "*** Unidentified non-Christian religious position having historical focus but no adequate proof of its "
     "claims."},
    {Verdict::Buddhism, "Buddhism",
     "Buddhism, whether Hinayana or Mahayana, fails for lack of adequate proof of its claims."},
    {Verdict::Bahai, "Bahai", "Bahai fails for lack of objective proof."},
    {Verdict::LiberalismNewAge, "LiberalismNewAge",
     "Religious liberalism, scientific rationalism, and the New Age fail for want of objective proof."},
    {Verdict::UnidentifiedIrrational, "UnidentifiedIrrational",
     "*** Unidentified non-Christian religious position of an irrational character."},
    {Verdict::RomanCatholicism, "RomanCatholicism",
     "Roman Catholicism provides a less than adequate Christian theology."},
    {Verdict::Existential, "Existential",
     "Existential varieties of Christianity neglect its essential character as objective truth."},
    {Verdict::BiblicalChristian, "BiblicalChristian",
     "This is the true, biblical Christian faith, objectively established by Jesus Christ Himself."},
    {Verdict::UnidentifiedChristian, "UnidentifiedChristian",
     " * * * Unidentified, and probably doubtful, Christian theological position . "},
};

constexpr bool eachInItsPlace() {
    for (std::size_t i = 0; i < std::size(entries); ++i)
        if (static_cast<std::size_t>(entries[i].verdict) != i) return false;
    return true;
}
// The size test is needed as well: the loop sees only the rows that exist, so a missing last row
// would pass it.
static_assert(std::size(entries) == verdictCount && eachInItsPlace(),
              "one entry for every verdict, in the enum's order");

// Non-Christian positions whose truth and history answers are both 1.
Verdict historical(const Answers& a) {
    if (a.miracle == 3 && a.resurrection == 1) return Verdict::Mormonism;
    if (a.miracle == 2 && a.resurrection == 1) return Verdict::JudaismIslam;
    // Also reached with resurrection 3: answers 1, 1, 2, 3 match neither rule above.
    return Verdict::UnidentifiedHistorical;
}

// The other non-Christian positions.
Verdict irrational(const Answers& a) {
    if (a.miracle == 2) return Verdict::Buddhism;
    if (a.miracle == 3) return Verdict::Bahai;
    // Unlike the two rules above, this one depends on resurrection: miracle 4 with resurrection 1
    // falls through to the unidentified verdict.
    if (a.miracle == 4 && a.resurrection == 3) return Verdict::LiberalismNewAge;
    return Verdict::UnidentifiedIrrational;
}

// Christian positions, whatever the focus.
Verdict christian(const Answers& a) {
    // The three rules need history 2, 4 and 1 in turn, so at most one can match and their order is
    // free.
    if (a.history == 2 && a.miracle == 2) return Verdict::RomanCatholicism;
    if (a.truth == 3 && a.history == 4) return Verdict::Existential;
    if (a.truth == 1 && a.history == 1 && a.miracle == 1) return Verdict::BiblicalChristian;
    return Verdict::UnidentifiedChristian;
}

}  // namespace

Verdict classify(Answers& answers) {
    answers.focus = answers.truth == 1 && answers.history == 1 ? 1 : 2;
    answers.family = answers.resurrection == 2 ? 2 : 1;
    // Family is tested before focus, so answers 1, 1, 3, 2 go to christian despite focus 1, and
    // end as UnidentifiedChristian. Four zeros give focus 2 and family 1, hence
    // UnidentifiedIrrational.
    if (answers.family == 2) return christian(answers);
    return answers.focus == 1 ? historical(answers) : irrational(answers);
}

// The index is not range-checked, so the verdict must be a declared enumerator. The view refers to
// a string literal and stays valid for the whole run.
std::string_view verdictText(Verdict verdict) { return entries[static_cast<std::size_t>(verdict)].text; }

std::string_view verdictKey(Verdict verdict) { return entries[static_cast<std::size_t>(verdict)].key; }

}  // namespace questionnaire
