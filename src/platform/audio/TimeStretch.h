#pragma once
// Practice music: a part of a sound played faster or slower with its pitch kept (SoundTouch), made
// once before the play, never in the audio callback.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

struct StretchPart {
    double rate = 1.0; // 0.5 plays at half speed, 2 at double
    int fromMs = 0;    // start of the part on the sound's own time
    int lengthMs = -1; // its length on the sound's own time; -1 to the end
    bool operator==(const StretchPart&) const = default;
};

// The frames of a sound of `totalFrames` at `sampleRate` that the part covers, [first, last).
struct PartFrames {
    std::size_t first;
    std::size_t last;
};
PartFrames FramesOfPart(std::size_t totalFrames, int sampleRate, const StretchPart& part);
// How long the stretched part lasts, in frames.
std::size_t StretchedLength(std::size_t totalFrames, int sampleRate, const StretchPart& part);

// Progress of StretchStereo, in per mille, once it is done.
constexpr int StretchProgressFull = 1000;

// Interleaved 16-bit stereo at `sampleRate` in and out. The result lasts exactly the part's length
// divided by the rate (to the frame). `progress`, when given, goes from 0 to StretchProgressFull as
// the work is done.
std::vector<std::int16_t> StretchStereo(const std::vector<std::int16_t>& stereo, int sampleRate,
                                        const StretchPart& part, std::atomic<int>* progress = nullptr);
