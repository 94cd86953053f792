#pragma once

#include <string_view>

#include "questionnaire/answers.h"

namespace questionnaire {

enum class Verdict {
    Mormonism,
    JudaismIslam,
    UnidentifiedHistorical,
    Buddhism,
    Bahai,
    LiberalismNewAge,
    UnidentifiedIrrational,
    RomanCatholicism,
    Existential,
    BiblicalChristian,
    UnidentifiedChristian,
};

inline constexpr int verdictCount = 11;

// Sets answers.focus and answers.family, then picks the one verdict the
// four answers lead to. Any values are accepted.
Verdict classify(Answers& answers);

// The fixed sentence of a verdict, without a line end.
std::string_view verdictText(Verdict verdict);

}  // namespace questionnaire
