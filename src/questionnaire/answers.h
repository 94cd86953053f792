#pragma once

#include <cstdint>

namespace questionnaire {

// The four answers in the order asked, and the two codes derived from them.
struct Answers {
    std::int16_t truth = 0;
    std::int16_t history = 0;
    std::int16_t miracle = 0;
    std::int16_t resurrection = 0;
    std::int16_t focus = 0;   // 1: truth and history both 1; 2 otherwise
    std::int16_t family = 0;  // 2: resurrection is 2; 1 otherwise
};

}  // namespace questionnaire
