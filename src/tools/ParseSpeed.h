#pragma once
// The speed factor the tools take (--dump-chart's SPEED, --autoplay's --speed).
#include <cmath>
#include <cstdlib>
#include <string>

// False unless `word` is a finite number above 0 and nothing else.
inline bool ParseSpeed(const std::string& word, double& speed) {
    char* end = nullptr;
    speed = std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0' && std::isfinite(speed) && speed > 0.0;
}
