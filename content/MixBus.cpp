/*
 * Mixes mono sounds into a stereo buffer and finishes the result in place. Add sums each sound
 * into the main buffers and, if asked, into separate echo sends, which stay silent until ApplyEcho
 * turns them into repeats. So SetEcho and all Add calls come before ApplyEcho, and that before
 * FoldLoop, which wraps the tails to the start. Master or Normalize sets the level last, since
 * anything added later would escape it.
 */
#include "MixBus.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

namespace {

double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

} // namespace

// The other buffers take their size from left, which therefore has to be declared before them in
// the class.
MixBus::MixBus(double seconds)
    : left(static_cast<std::size_t>(seconds * Synth::Rate), 0.0f), right(left.size(), 0.0f),
      echoLeft(left.size(), 0.0f), echoRight(left.size(), 0.0f) {}

void MixBus::Add(const Samples& sound, double atSeconds, double gain, double pan, double echoSend) {
    const long start = std::lround(atSeconds * Synth::Rate);
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    // Equal-power panning scaled so that the centre is neutral: pan 0 gives both sides exactly
    // gain, pan 1 gives the right 1.41 times gain and the left nothing.
    const double gainLeft = gain * std::cos(angle) * std::numbers::sqrt2;
    const double gainRight = gain * std::sin(angle) * std::numbers::sqrt2;
    const long size = static_cast<long>(left.size());
    for (std::size_t i = 0; i < sound.size(); ++i) {
        const long at = start + static_cast<long>(i);
        // A sound that starts before zero loses just its early samples, and the rest stays in
        // time.
        if (at < 0) {
            continue;
        }
        if (at >= size) {
            break;
        }
        left[at] += static_cast<float>(sound[i] * gainLeft);
        right[at] += static_cast<float>(sound[i] * gainRight);
        if (echoSend > 0.0) {
            echoLeft[at] += static_cast<float>(sound[i] * gainLeft * echoSend);
            echoRight[at] += static_cast<float>(sound[i] * gainRight * echoSend);
        }
    }
}

void MixBus::SetEcho(double delaySeconds, double feedback) {
    echoDelay = delaySeconds;
    echoFeedback = feedback;
}

void MixBus::ApplyEcho() {
    const std::size_t delay = static_cast<std::size_t>(echoDelay * Synth::Rate);
    // Ping-pong: each repeat crosses to the other side, slightly darkened.
    std::vector<float> tapLeft(left.size(), 0.0f);
    std::vector<float> tapRight(left.size(), 0.0f);
    float lowLeft = 0.0f;
    float lowRight = 0.0f;
    // Starting at delay keeps i - delay from going below zero.
    for (std::size_t i = delay; i < left.size(); ++i) {
        const float inLeft = echoLeft[i - delay] + static_cast<float>(echoFeedback) * tapRight[i - delay];
        const float inRight = echoRight[i - delay] + static_cast<float>(echoFeedback) * tapLeft[i - delay];
        lowLeft += 0.45f * (inLeft - lowLeft);
        lowRight += 0.45f * (inRight - lowRight);
        tapLeft[i] = lowLeft;
        tapRight[i] = lowRight;
        // The taps are added crosswise: a sound sent on the left is first heard on the right after
        // one delay, then on the left after two.
        left[i] += tapRight[i];
        right[i] += tapLeft[i];
    }
    // Emptying the sends keeps a second call from repeating the same sounds.
    std::fill(echoLeft.begin(), echoLeft.end(), 0.0f);
    std::fill(echoRight.begin(), echoRight.end(), 0.0f);
}

void MixBus::FoldLoop(double loopSeconds) {
    const std::size_t loop = static_cast<std::size_t>(std::lround(loopSeconds * Synth::Rate));
    for (std::size_t i = loop; i < left.size(); ++i) {
        // In a 10 s loop, a tail sample at 12 s is added at 2 s. Reads stay at or above loop and
        // writes below it, so folding in place is sound.
        left[i % loop] += left[i];
        right[i % loop] += right[i];
    }
    left.resize(loop);
    right.resize(loop);
    echoLeft.resize(loop);
    echoRight.resize(loop);
}

void MixBus::Master(double rmsDb, double ceilingDb) {
    double energy = 0.0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        energy += static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i];
    }
    const double rms = std::sqrt(energy / std::max<std::size_t>(1, 2 * left.size()));
    // Silence keeps a level of 1 instead of dividing by zero.
    const double level = rms > 0.0 ? DbToGain(rmsDb) / rms : 1.0;
    const double ceiling = DbToGain(ceilingDb);
    const std::size_t count = left.size();
    // Gain each sample needs to stay under the ceiling.
    std::vector<float> needed(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The louder side decides for both, so limiting does not shift the stereo image.
        const double peak = std::max(std::abs(left[i]), std::abs(right[i])) * level;
        needed[i] = static_cast<float>(peak > ceiling ? ceiling / peak : 1.0);
    }
    // Minimum over +-look samples, then a centred average over look samples: every averaged value
    // still saw the sample's own need, so the smoothed gain never exceeds it.
    const std::size_t look = 96;
    std::vector<float> lowest(count);
    std::deque<std::size_t> window;
    for (std::size_t i = 0; i < count + look; ++i) {
        if (i < count) {
            // The deque keeps indices whose needs rise from front to back, so the front is the
            // window's minimum. Larger earlier entries can never be the minimum again.
            while (!window.empty() && needed[window.back()] >= needed[i]) {
                window.pop_back();
            }
            window.push_back(i);
        }
        if (i >= look) {
            const std::size_t centre = i - look;
            while (window.front() + 2 * look < i) {
                window.pop_front();
            }
            lowest[centre] = needed[window.front()];
        }
    }
    const std::size_t half = look / 2;
    double sum = 0.0;
    std::vector<float> smooth(count);
    for (std::size_t i = 0; i < count + half; ++i) {
        sum += i < count ? lowest[i] : 1.0;
        if (i >= 2 * half + 1) {
            sum -= lowest[i - 2 * half - 1];
        }
        if (i >= half) {
            const std::size_t centre = i - half;
            // Near the start fewer than 97 values are in the sum: for centre 0 there are 49.
            const std::size_t used = std::min(i, 2 * half) + 1;
            smooth[centre] = static_cast<float>(sum / static_cast<double>(used));
        }
    }
    const double recovery = 1.0 / (0.06 * Synth::Rate);
    double gain = 1.0;
    for (std::size_t i = 0; i < count; ++i) {
        // Gain drops at once to the smoothed value but recovers towards 1 with a 0.06 s time
        // constant.
        gain = std::min<double>(smooth[i], gain + (1.0 - gain) * recovery);
        const double g = level * gain;
        left[i] = static_cast<float>(std::clamp(left[i] * g, -ceiling, ceiling));
        right[i] = static_cast<float>(std::clamp(right[i] * g, -ceiling, ceiling));
    }
}

void MixBus::Normalize(double peakDb) {
    float peak = 0.0f;
    for (std::size_t i = 0; i < left.size(); ++i) {
        peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    }
    // A silent mix has no peak to scale from and stays unchanged.
    if (peak <= 0.0f) {
        return;
    }
    const float gain = static_cast<float>(DbToGain(peakDb) / peak);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] *= gain;
        right[i] *= gain;
    }
}

MixBus MixBus::Excerpt(double startSeconds, double seconds, double fadeIn, double fadeOut) const {
    MixBus part(seconds);
    const std::size_t start = static_cast<std::size_t>(startSeconds * Synth::Rate);
    const std::size_t count = part.left.size();
    for (std::size_t i = 0; i < count && start + i < left.size(); ++i) {
        const double t = static_cast<double>(i) / Synth::Rate;
        // The smaller ramp wins where the fades overlap. With 10 s and a 2 s fadeOut, t = 9 gives
        // 0.5.
        const double fade = std::min({1.0, t / fadeIn, (seconds - t) / fadeOut});
        part.left[i] = static_cast<float>(left[start + i] * std::max(0.0, fade));
        part.right[i] = static_cast<float>(right[start + i] * std::max(0.0, fade));
    }
    return part;
}
