// Spectrum::Analyse on a real decoded preview: 1024 sample reads, the window and the transform.
#include "spectrum/Spectrum.h"
#include "platform/backend.h"
#include "platform/headless/HeadlessBackend.h"
#include "spectrum/fft1.h"

#include "TestAssets.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

// A preview in a scratch folder, loaded once for every benchmark of this program.
struct Preview {
    Preview()
        : folder(std::filesystem::temp_directory_path() /
                 ("zelvonia-bench-spectrum-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(folder / "dat" / "intro");
        WriteTestOgg((folder / "dat/intro/Bench.ogg").string(), 5000, 44100, 2, 440.0, 0.5);
        std::filesystem::current_path(folder);
        InstallBackend(std::make_unique<HeadlessBackend>());
        InitPlatform();
    }
    ~Preview() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
};

void BM_SpectrumAnalyse(benchmark::State& state) {
    static Preview preview;
    Spectrum spectrum(nullptr); // Analyse does not reach the context
    spectrum.LoadPreview("Bench");
    auto& backend = static_cast<HeadlessBackend&>(*CurrentBackend());
    for (auto _ : state) {
        spectrum.Analyse();
        benchmark::DoNotOptimize(spectrum.bins);
        backend.AdvanceMs(16); // the window moves through the song as it would while playing
    }
}
BENCHMARK(BM_SpectrumAnalyse)->Unit(benchmark::kMicrosecond);

void BM_Fft1024(benchmark::State& state) {
    double re[1024];
    double im[1024];
    for (auto _ : state) {
        for (int i = 0; i < 1024; ++i) {
            re[i] = (i * 7919) % 65536 - 32768;
            im[i] = 0.0;
        }
        fft1(1024, re, im);
        benchmark::DoNotOptimize(re);
    }
}
BENCHMARK(BM_Fft1024)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
