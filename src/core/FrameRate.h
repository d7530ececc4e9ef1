#pragma once
// The game's one clock: every update is one frame, and frames are counted at this fixed rate.
inline constexpr int FramesPerSecond = 60;
inline constexpr double MsPerFrame = 1000.0 / FramesPerSecond;
// One play-clock step as the play compares it with the music's position. Truncated on purpose: the
// clock's corrections and the press times of every recorded replay were made with this value.
inline constexpr double PlayClockStepMs = 16.666666;
