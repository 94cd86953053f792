// Token conversion, any bytes, against the plain statement of the grammar.

#include <cstdlib>

#include "console/token.h"
#include "reference_token.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string token(reinterpret_cast<const char*>(data), size);
    if (console::convertToken({data, size}) != referenceToken(token)) std::abort();
    return 0;
}
