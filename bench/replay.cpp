// Replays: how large a recorded play is per minute, and how long `--replay` takes to re-judge a
// 3-minute replay headless (target: under 100 ms in a Release build). The play is the automatic
// player's on a generated 3-minute chart of taps and holds (about 8 notes a second), recorded with
// `--autoplay --record`; the re-judging is the whole `--replay` command: reading, the song list, the
// chart's identity, and every update of the play.
#include "MenuFixture.h"
#include "play_context.h"
#include "tools/Tools.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

constexpr double SongSeconds = 180.0;
constexpr int NotesEvery = 8; // frames
constexpr const char* Title = "Three Minutes";

void WriteLongSong() {
    std::ostringstream chart;
    for (int frame = 120, i = 0; frame < static_cast<int>(SongSeconds * 60) - 120; frame += NotesEvery, ++i) {
        const bool hold = i % 10 == 9;
        chart << frame << "," << i % 4 << ","
              << (hold         ? 1
                  : i % 3 == 0 ? 2
                               : 0)
              << "," << (hold ? 24 : 0) << ",6\n";
        frame += hold ? 24 : 0;
    }
    menus::SongSpec song;
    song.title = Title;
    song.lengthSeconds = SongSeconds;
    song.musicSeconds = SongSeconds;
    song.charts[0] = chart.str();
    menus::WriteSong(song);
}

void BM_RejudgeThreeMinutes(benchmark::State& state) {
    BenchFolder folder;
    WriteLongSong();
    if (RunAutoplay({Title, "0", "--record", "long.zrp"}) != 0) {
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
    state.counters["bytesPerMinute"] = bytes / (SongSeconds / 60.0);
}
BENCHMARK(BM_RejudgeThreeMinutes)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
