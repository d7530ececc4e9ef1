#pragma once
// The game's one clock: every update is one frame, and frames are counted at this fixed rate.
inline constexpr int FramesPerSecond = 60;
inline constexpr double MsPerFrame = 1000.0 / FramesPerSecond;
