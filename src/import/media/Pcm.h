#pragma once
// Decoded music: interleaved stereo floats.
#include <vector>

struct Pcm {
    int rate = 0;
    std::vector<float> samples; // left, right, left, right...

    double Seconds() const { return rate > 0 ? static_cast<double>(samples.size() / 2) / rate : 0.0; }
};
