/*
 * Cuts a time range out of interleaved stereo and runs it through SoundTouch at a new tempo.
 * FramesOfPart turns milliseconds into a frame range, StretchedLength derives the output size from
 * it, and StretchStereo feeds the range in chunks, draining the stretcher after each one and
 * trimming or padding the result to that size.
 */
#include "platform/audio/TimeStretch.h"

#include <algorithm>
#include <cmath>
#include <soundtouch/SoundTouch.h>

namespace {
constexpr int Channels = 2;
constexpr std::size_t ChunkFrames = 8192;
} // namespace

PartFrames FramesOfPart(std::size_t totalFrames, int sampleRate, const StretchPart& part) {
    // Negative times count as 0, and the product is taken in long long before the division: 1500
    // ms at 44100 Hz is frame 66150.
    const auto framesAt = [sampleRate](long long ms) {
        return static_cast<std::size_t>(std::max(0LL, ms) * sampleRate / 1000);
    };
    const std::size_t first = std::min(framesAt(part.fromMs), totalFrames);
    const std::size_t last =
        part.lengthMs < 0 ? totalFrames : std::min(totalFrames, first + framesAt(part.lengthMs));
    return {first, last};
}

std::size_t StretchedLength(std::size_t totalFrames, int sampleRate, const StretchPart& part) {
    const auto [first, last] = FramesOfPart(totalFrames, sampleRate, part);
    // The rate divides, so it must not be 0; 44100 frames at rate 0.5 give 88200.
    return static_cast<std::size_t>(std::llround(static_cast<double>(last - first) / part.rate));
}

std::vector<std::int16_t> StretchStereo(const std::vector<std::int16_t>& stereo, int sampleRate,
                                        const StretchPart& part, std::atomic<int>* progress) {
    const auto [first, last] = FramesOfPart(stereo.size() / Channels, sampleRate, part);
    const std::size_t inFrames = last - first;
    const std::size_t outFrames = StretchedLength(stereo.size() / Channels, sampleRate, part);
    std::vector<std::int16_t> out;
    out.reserve(outFrames * Channels);

    soundtouch::SoundTouch stretcher;
    stretcher.setSampleRate(static_cast<unsigned>(sampleRate));
    stretcher.setChannels(Channels);
    stretcher.setTempo(part.rate);
    stretcher.setSetting(SETTING_USE_QUICKSEEK, 1);
    std::vector<float> chunk(ChunkFrames * Channels);
    const auto receive = [&] {
        unsigned got = 0;
        while ((got = stretcher.receiveSamples(chunk.data(), ChunkFrames)) > 0) {
            for (std::size_t i = 0; i < got * Channels && out.size() < outFrames * Channels; ++i) {
                const float value = std::clamp(chunk[i] * 32768.0F, -32768.0F, 32767.0F);
                out.push_back(static_cast<std::int16_t>(std::lrint(value)));
            }
        }
    };
    for (std::size_t at = first; at < last; at += ChunkFrames) {
        const std::size_t frames = std::min(ChunkFrames, last - at);
        for (std::size_t i = 0; i < frames * Channels; ++i) {
            chunk[i] = stereo[at * Channels + i] / 32768.0F;
        }
        // SoundTouch keeps its own copy of the input, so receive can reuse chunk for output.
        stretcher.putSamples(chunk.data(), static_cast<unsigned>(frames));
        receive();
        if (progress != nullptr) {
            // Input alone reaches at most 999; the full value waits until the flushed tail is in.
            progress->store(static_cast<int>((at + frames - first) * (StretchProgressFull - 1) /
                                             std::max<std::size_t>(inFrames, 1)));
        }
    }
    // Pushes out what SoundTouch still holds back; receive drops anything beyond outFrames.
    stretcher.flush();
    receive();
    // The stretcher's own rounding is evened out, so the music lasts what the chart was scaled to.
    out.resize(outFrames * Channels, 0);
    if (progress != nullptr) {
        progress->store(StretchProgressFull);
    }
    return out;
}
