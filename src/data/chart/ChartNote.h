#pragma once
#include <cstdint>

// Pixels a note travels from the centre to its hit position.
constexpr double HitDistance = 320.0;

// One loaded chart row, already converted for the play's speed factor.
struct ChartNote {
    std::int32_t spawnFrame; // hit frame + offsetFrames - trunc(HitDistance / speed)
    std::int8_t lane;        // 0..3
    std::int32_t kind;       // 0 tap, 1 hold, 2 tap of the second colour
    std::int32_t holdLength; // frames
    double speed;            // pixels per frame
};
