// One play frame (update and draw, headless) with about 200 live notes, half of them holds whose
// bodies are drawn in full.
#include "play_context.h"

#include "platform/backend.h"
#include "platform/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int ChartFrames = 1600;
constexpr int WarmUpFrames = 31 + 161 + 400;

void BM_HeadlessPlayFrame(benchmark::State& state) {
    InstallBackend(std::make_unique<HeadlessBackend>());
    BenchFolder folder;
    folder.WritePlayImages();
    PlayBench play(0);
    play.SetSongFrames(ChartFrames + 600);
    // One note a frame, taps and 30-frame holds in turn, at 3 px a frame: nothing is pressed, so
    // taps live 160 frames and holds 240, about 200 notes at any time.
    for (int frame = 0; frame < ChartFrames; ++frame) {
        play.AddNote(frame, frame % 4, frame % 2 == 0 ? TapRed : Hold, 30, 3.0);
    }
    play.Start();
    play.MeasureSteps(state, WarmUpFrames);
}
BENCHMARK(BM_HeadlessPlayFrame)->Iterations(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
