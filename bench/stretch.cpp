// Practice music: a generated 3-minute stereo song (44 100 Hz, a chord over a beat and noise) stretched
// with its pitch kept at rates 0.75 and 1.5, as it is made while the loading screen shows. Target: under
// 1.5 s each on this machine. Reports the seconds taken and the process's peak resident memory.
#include "platform/audio/TimeStretch.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr int Seconds = 180;

std::vector<std::int16_t> Song() {
    std::vector<std::int16_t> stereo(static_cast<std::size_t>(Rate) * Seconds * 2);
    std::mt19937 noise(1);
    const double tones[] = {220.0, 277.18, 329.63};
    for (std::size_t i = 0; i < stereo.size() / 2; ++i) {
        const double t = static_cast<double>(i) / Rate;
        double value = 0.0;
        for (const double hz : tones) {
            value += 0.2 * std::sin(2.0 * M_PI * hz * t);
        }
        const double beat = std::fmod(t, 0.5) < 0.05 ? 0.3 * std::sin(2.0 * M_PI * 60.0 * t) : 0.0;
        const double hiss = (static_cast<double>(noise() % 2001) - 1000.0) / 1000.0 * 0.02;
        stereo[2 * i] = static_cast<std::int16_t>((value + beat + hiss) * 20000.0);
        stereo[2 * i + 1] = static_cast<std::int16_t>((value - beat + hiss) * 20000.0);
    }
    return stereo;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_StretchSong(benchmark::State& state) {
    static const std::vector<std::int16_t> song = Song();
    const double rate = static_cast<double>(state.range(0)) / 100.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<std::int16_t> out = StretchStereo(song, Rate, StretchPart{rate, 0, -1});
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_StretchSong)->Arg(75)->Arg(150)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
