// Replays: how large a recorded play is per minute, and how long `--replay` takes to re-judge a
// 3-minute replay headless (target: under 100 ms in a Release build). The play is the automatic
// player's on a generated 3-minute chart of taps and holds (about 8 notes a second), recorded with
// `--autoplay --record`; the re-judging is the whole `--replay` command: reading, the song list, the
// chart's identity, and every update of the play.
#include "long_song.h"
#include "play_context.h"
#include "tools/Tools.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

void BM_RejudgeThreeMinutes(benchmark::State& state) {
    BenchFolder folder;
    WriteLongSong();
    if (RunAutoplay({LongSongTitle, "0", "--record", "long.zrp"}) != 0) {
        state.SkipWithError("the automatic play could not be recorded");
        return;
    }
    const double bytes = static_cast<double>(std::filesystem::file_size("long.zrp"));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int code = RunReplay({"long.zrp"});
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (code != 0) {
            state.SkipWithError("the replay did not re-judge to its result");
            return;
        }
    }
    state.counters["replayBytes"] = bytes;
    state.counters["bytesPerMinute"] = bytes / (LongSongSeconds / 60.0);
}
BENCHMARK(BM_RejudgeThreeMinutes)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
