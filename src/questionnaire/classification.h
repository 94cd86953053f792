#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "questionnaire/answers.h"

namespace questionnaire {

enum class Verdict : std::uint8_t {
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

// How many verdicts there are: the last key's value plus one, so a key added
// or dropped above it changes the count, and the table of verdicts is
// checked against it at compile time.
inline constexpr std::size_t verdictCount = static_cast<std::size_t>(Verdict::UnidentifiedChristian) + 1;

// Sets answers.focus and answers.family, then picks the one verdict the
// four answers lead to. Any values are accepted.
Verdict classify(Answers& answers);

// The fixed sentence of a verdict, without a line end.
std::string_view verdictText(Verdict verdict);

// The verdict's name as the enum spells it, for documents and tests.
std::string_view verdictKey(Verdict verdict);

}  // namespace questionnaire
