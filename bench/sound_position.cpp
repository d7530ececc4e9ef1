// SoundPositionMs against the samples the device has really consumed, for 60 s of a looping sound
// on the dummy audio driver, sampled once per frame. The device consumes each buffer at the pace
// set by its callback and the next; what the listener hears is that count minus the one buffer the
// device holds. Targets: never backwards (apart from the wrap of the loop), largest error below
// 3 ms. The mixer runs on its own device here, with the same callback as the game's AudioOutput,
// so that the callbacks can be recorded.
#include "platform/audio/Mixer.h"
#include "platform/platform.h"
#include "platform/sdl/audio/AudioOutput.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr double RunSeconds = 60.0;
constexpr double FrameSeconds = 1.0 / 60.0;
constexpr int LoopFrames = 44100 * 7; // a 7 s loop wraps eight times

struct CallbackRecord {
    double time;
    long long framesBefore;
};

struct Device {
    std::unique_ptr<Mixer> mixer;
    std::vector<CallbackRecord> callbacks;
    long long frames = 0;
};

void SDLCALL Callback(void* user, Uint8* stream, int bytes) {
    auto* device = static_cast<Device*>(user);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    const double now = AudioOutput::Now();
    device->callbacks.push_back({now, device->frames});
    device->mixer->Mix(reinterpret_cast<float*>(stream), frames, now);
    device->frames += frames;
}

void BM_SoundPosition(benchmark::State& state) {
    for (auto _ : state) {
        Device device;
        device.callbacks.reserve(100000);
        SDL_AudioSpec wanted{};
        wanted.freq = 44100;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = 512;
        wanted.callback = &Callback;
        wanted.userdata = &device;
        SDL_AudioSpec got{};
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(
            nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (id == 0) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        device.mixer = std::make_unique<Mixer>(got.freq, got.samples);
        const int rate = got.freq;
        const int latency = got.samples;
        const int sound =
            device.mixer->Add(std::make_shared<const std::vector<std::int16_t>>(2 * LoopFrames, 3000), 3);

        struct Sample {
            double time;
            int positionMs;
        };
        std::vector<Sample> samples;
        SDL_LockAudioDevice(id);
        device.mixer->Start(sound, PlayLoop, 1, AudioOutput::Now());
        SDL_UnlockAudioDevice(id);
        SDL_PauseAudioDevice(id, 0);
        const double start = AudioOutput::Now();
        for (int frame = 1; AudioOutput::Now() - start < RunSeconds; ++frame) {
            SDL_LockAudioDevice(id);
            const double now = AudioOutput::Now();
            samples.push_back({now, device.mixer->PositionMs(sound, now)});
            SDL_UnlockAudioDevice(id);
            const double wake = start + frame * FrameSeconds;
            const double wait = wake - AudioOutput::Now();
            if (wait > 0) {
                SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            }
        }
        SDL_CloseAudioDevice(id);
        state.SetIterationTime(AudioOutput::Now() - start);

        // The device consumes each buffer between its callback and the next one, at the pace those two
        // callbacks set (which the estimate cannot know: it assumes the nominal rate).
        const auto consumedAt = [&](double time) {
            auto next = std::upper_bound(device.callbacks.begin(), device.callbacks.end(), time,
                                         [](double t, const CallbackRecord& c) { return t < c.time; });
            if (next == device.callbacks.begin() || next == device.callbacks.end()) {
                return -1.0;
            }
            const CallbackRecord& last = *(next - 1);
            const double share = (time - last.time) / (next->time - last.time);
            return static_cast<double>(last.framesBefore) +
                   share * static_cast<double>(next->framesBefore - last.framesBefore);
        };
        double longestGap = 0;
        for (std::size_t i = 1; i < device.callbacks.size(); ++i) {
            longestGap = std::max(longestGap, device.callbacks[i].time - device.callbacks[i - 1].time);
        }
        const double consumedRate = static_cast<double>(device.callbacks.back().framesBefore -
                                                        device.callbacks.front().framesBefore) /
                                    (device.callbacks.back().time - device.callbacks.front().time);

        std::vector<double> errors;
        int backwards = 0;
        double worst = 0;
        long long wraps = 0;
        int previous = -1;
        for (const Sample& s : samples) {
            if (previous >= 0 && s.positionMs < previous) {
                if (previous - s.positionMs > LoopFrames * 1000LL / rate / 2) {
                    ++wraps;
                } else {
                    ++backwards;
                }
            }
            previous = s.positionMs;
            const double consumed = consumedAt(s.time);
            if (consumed < latency) {
                continue; // before the first buffer is heard the position reads 0 by design
            }
            const double estimateMs = static_cast<double>(wraps) * LoopFrames * 1000.0 / rate + s.positionMs;
            const double error = std::abs(estimateMs - (consumed - latency) * 1000.0 / rate);
            worst = std::max(worst, error);
            errors.push_back(error);
        }
        std::sort(errors.begin(), errors.end());
        const double p99 = errors[errors.size() * 99 / 100];
        const double median = errors[errors.size() / 2];
        state.counters["samples"] = static_cast<double>(samples.size());
        state.counters["callbacks"] = static_cast<double>(device.callbacks.size());
        state.counters["longestCallbackGapMs"] = longestGap * 1000.0;
        state.counters["deviceRateHz"] = consumedRate;
        state.counters["backwardSteps"] = backwards;
        state.counters["loopWraps"] = static_cast<double>(wraps);
        state.counters["medianErrorMs"] = median;
        state.counters["p99ErrorMs"] = p99;
        state.counters["maxErrorMs"] = worst;
        std::printf(
            "sound position over %.0f s: %zu samples, %zu callbacks (longest gap %.1f ms), device consumes "
            "%.1f frames/s, %d backward steps, %lld loop wraps; error median %.3f ms, p99 %.3f ms, "
            "largest %.3f ms\n",
            RunSeconds, samples.size(), device.callbacks.size(), longestGap * 1000.0, consumedRate, backwards,
            wraps, median, p99, worst);
    }
}
BENCHMARK(BM_SoundPosition)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "sound_position: %s\n", SDL_GetError());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
