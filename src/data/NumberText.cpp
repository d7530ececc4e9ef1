/*
 * Turns the text of a field into a number with the C library's parsers.
 */
#include "data/NumberText.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

std::int32_t ReadIntField(const char* text) {
    // strtoll saturates where atoi's result is undefined.
    const long long value = std::strtoll(text, nullptr, 10);
    // Clamped while still wide, then narrowed: "3000000000" gives 2147483647 and "-3000000000"
    // gives -2147483648.
    return static_cast<std::int32_t>(std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

double ReadRealField(const char* text) {
    return std::strtod(text, nullptr);
}
