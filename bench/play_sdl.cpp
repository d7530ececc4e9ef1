// One play frame on the real SDL backend (offscreen video, software renderer): about 40 live notes
// and the effects of a dense passage. Run with half of the notes holds (bodies drawn), with taps
// only (the difference is what the hold bodies cost), and with no notes (the screen around them);
// each with stand-in pictures that are half transparent everywhere (every pixel costs a blend) and
// with the game's own pictures.
#include "play_context.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int ChartFrames = 2400;
constexpr int WarmUpFrames = 31 + 161 + 300;

void BM_SdlPlayFrame(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0)); // 2 half holds, 1 taps only, 0 none
    const bool holds = notes == 2;
    BenchFolder folder;
    folder.WritePlayImages();
    if (state.range(1) == 1 && !folder.CopyGameImages()) {
        state.SkipWithError("this build generated no game data");
        return;
    }
    PlayBench play(1);
    play.SetSongFrames(ChartFrames + 600);
    // 9 notes every 20 frames at 4 px a frame, lanes in turn; the demo player judges them, so
    // about 40 are alive and every judgement adds its ring, word, flash and combo pops.
    int count = 0;
    for (int frame = 0; frame < ChartFrames; ++frame) {
        if (notes > 0 && frame * 9 % 20 < 9) {
            play.AddNote(frame, count % 4, holds && count % 2 == 1 ? Hold : TapRed, 20, 4.0);
            ++count;
        }
    }
    play.Start();
    play.MeasureSteps(state, WarmUpFrames);
}
BENCHMARK(BM_SdlPlayFrame)
    ->ArgNames({"notes", "own"})
    ->ArgsProduct({{2, 1, 0}, {0, 1}})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunOnSoftwareSdl(argc, argv);
}
