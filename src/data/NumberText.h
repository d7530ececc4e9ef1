#pragma once
#include <cstdint>

// The number readers of the song files, with the C library's atoi/atof reading: leading white space
// skipped, reading stops at the first byte that does not fit, 0 when there is no number.
// An integer beyond the 32-bit range reads as the nearest 32-bit value instead of overflowing.
std::int32_t ReadIntField(const char* text);
double ReadRealField(const char* text);
