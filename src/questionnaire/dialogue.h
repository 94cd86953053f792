#pragma once

#include <cstdint>

#include "console/standard_streams.h"

namespace questionnaire {

// The whole program: asks the four questions on the given streams, writes
// the verdict and waits for the return key. Returns the exit status, 0.
std::int32_t runQuestionnaire(console::StandardStreams& streams);

// The same on the process's own standard input and output.
std::int32_t runQuestionnaire();

}  // namespace questionnaire
