#include "questionnaire/classification.h"

#include <array>

namespace questionnaire {
namespace {

constexpr auto texts = std::to_array<std::string_view>({
    "Mormonism fails for want of objective proof.",
    "Judaism and Islam fail for want of objective proof.",
    "*** Unidentified non-Christian religious position having historical focus but no adequate proof of its claims.",
    "Buddhism, whether Hinayana or Mahayana, fails for lack of adequate proof of its claims.",
    "Bahai fails for lack of objective proof.",
    "Religious liberalism, scientific rationalism, and the New Age fail for want of objective proof.",
    "*** Unidentified non-Christian religious position of an irrational character.",
    "Roman Catholicism provides a less than adequate Christian theology.",
    "Existential varieties of Christianity neglect its essential character as objective truth.",
    "This is the true, biblical Christian faith, objectively established by Jesus Christ Himself.",
    " * * * Unidentified, and probably doubtful, Christian theological position . ",
});
static_assert(texts.size() == verdictCount, "one text for every verdict");

// Non-Christian positions whose truth and history answers are both 1.
Verdict historical(const Answers& a) {
    if (a.miracle == 3 && a.resurrection == 1) return Verdict::Mormonism;
    if (a.miracle == 2 && a.resurrection == 1) return Verdict::JudaismIslam;
    return Verdict::UnidentifiedHistorical;
}

// The other non-Christian positions.
Verdict irrational(const Answers& a) {
    if (a.miracle == 2) return Verdict::Buddhism;
    if (a.miracle == 3) return Verdict::Bahai;
    if (a.miracle == 4 && a.resurrection == 3) return Verdict::LiberalismNewAge;
    return Verdict::UnidentifiedIrrational;
}

// Christian positions, whatever the focus.
Verdict christian(const Answers& a) {
    if (a.history == 2 && a.miracle == 2) return Verdict::RomanCatholicism;
    if (a.truth == 3 && a.history == 4) return Verdict::Existential;
    if (a.truth == 1 && a.history == 1 && a.miracle == 1) return Verdict::BiblicalChristian;
    return Verdict::UnidentifiedChristian;
}

}  // namespace

Verdict classify(Answers& answers) {
    answers.focus = answers.truth == 1 && answers.history == 1 ? 1 : 2;
    answers.family = answers.resurrection == 2 ? 2 : 1;
    if (answers.family == 2) return christian(answers);
    return answers.focus == 1 ? historical(answers) : irrational(answers);
}

std::string_view verdictText(Verdict verdict) { return texts[static_cast<std::size_t>(verdict)]; }

}  // namespace questionnaire
