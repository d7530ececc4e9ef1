#pragma once
#include <cstdint>

// The five columns of one chart row as written in the file, before any conversion.
struct ChartRow {
    std::int32_t hitFrame; // frame of the music at which the note reaches its hit circle
    std::int32_t lane;     // the whole number; the loaded note keeps its low 8 bits
    std::int32_t kind;
    std::int32_t holdLength; // frames
    double speed;            // pixels per frame at speed factor 1
};
