/*
 * Converts input frames to outRate by cubic interpolation and hands each finished frame to the
 * sink at once. Append adds to a sliding window and lets Emit produce what can already be
 * computed; Finish produces the rest. windowStart and received tell which input the window covers,
 * and next carries the output position from one Emit to the following one.
 */
#include "import/media/MusicResampler.h"

#include <algorithm>

namespace {
constexpr long long KeptBehind = 4096; // input frames dropped from the window at a time
} // namespace

void MusicResampler::Append(const float* frame, int channels) {
    const float left = frame[0];
    const float right = channels > 1 ? frame[1] : frame[0];
    ++received;
    if (rate == outRate) {
        sink(left, right);
        return;
    }
    window.push_back(left);
    window.push_back(right);
    Emit(false);
}

float MusicResampler::At(long long frame, int channel) const {
    frame = std::clamp<long long>(frame, 0, received - 1);
    return window[static_cast<std::size_t>(frame - windowStart) * 2 + static_cast<std::size_t>(channel)];
}

void MusicResampler::Emit(bool last) {
    const double step = static_cast<double>(rate) / outRate;
    const long long outFrames = last ? OutputFrames(received, rate, outRate) : 0;
    long long base = 0;
    while (true) {
        // Multiplied out anew instead of summed up, so rounding errors do not accumulate. From
        // 48000 to 44100, output frame 10 lies at 10.88: base is 10, t is 0.88, and it waits until
        // input frame 12 has arrived.
        const double position = static_cast<double>(next) * step;
        base = static_cast<long long>(position);
        // Until the end is known, a frame waits for its last neighbour.
        if (last ? next >= outFrames : base + 2 >= received) {
            break;
        }
        const float t = static_cast<float>(position - static_cast<double>(base));
        float out[2];
        for (int c = 0; c < 2; ++c) {
            const float p0 = At(base - 1, c), p1 = At(base, c), p2 = At(base + 1, c), p3 = At(base + 2, c);
            out[c] =
                p1 + 0.5f * t *
                         (p2 - p0 +
                          t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3 + t * (3.0f * (p1 - p2) + p3 - p0)));
        }
        sink(out[0], out[1]);
        ++next;
    }
    // The next frame needs its input from base - 1 on.
    if (base - 1 - windowStart > 2 * KeptBehind) {
        // KeptBehind frames stay, so more than that many go at once and the costly shift to the
        // front stays rare.
        const long long drop = base - 1 - windowStart - KeptBehind;
        window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(drop * 2));
        windowStart += drop;
    }
}

long long MusicResampler::OutputFrames(long long inputFrames, int inRate, int outRate) {
    return inRate == outRate ? inputFrames
                             : static_cast<long long>(static_cast<double>(inputFrames) * outRate / inRate);
}

void MusicResampler::Finish() {
    // Without input, rate may still be 0, and OutputFrames would divide by it.
    if (rate != outRate && received > 0) {
        Emit(true);
    }
    // Assigning a new vector gives the memory back, which clear() would keep.
    window = std::vector<float>();
}
