// Entering the music select screen with 20 000 songs: the check for songs added since the last scan
// (nothing changed: a stat of the music folder, target well under a millisecond, a frame's budget
// untouched), and the scan again after one song was moved in (what an import while the game runs
// costs the next entry, once). Runs in a generated game folder on the headless backend.
#include "gamedata/Data.h"
#include "platform/headless/HeadlessBackend.h"

#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {
constexpr int SongCount = 20000;

void WriteSong(const std::filesystem::path& music, const std::string& title) {
    const std::filesystem::path folder = music / title / title;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "info.txt", std::ios::binary)
        << "Title:" << title
        << ";\r\nExtra:;\r\nComposer:Generated;\r\nBPM:120;\r\nLength:120.5;\r\nOffset:0;\r\nEasy:3;\r\n"
           "Normal:6;\r\nHard:9;\r\nExpert:12;\r\nMessage:one of many;\r\n";
}

// A game folder with SongCount songs; the current directory while the benchmarks run.
class GeneratedGameFolder {
public:
    GeneratedGameFolder() {
        for (int i = 0; i < SongCount; ++i) {
            WriteSong("dat/music", "song" + std::to_string(100000 + i));
        }
        InstallBackend(std::make_unique<HeadlessBackend>());
    }

private:
    ScratchFolder folder{"zelvonia-rescan"};
};

void EnsureGameFolder() {
    static GeneratedGameFolder folder;
}

void EnterWithNothingAdded(benchmark::State& state) {
    EnsureGameFolder();
    Data data;
    data.LoadSongList();
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.RefreshSongList());
    }
    state.counters["songs"] = static_cast<double>(data.songs.size());
}
BENCHMARK(EnterWithNothingAdded)->Unit(benchmark::kMicrosecond);

void EnterAfterOneSongWasImported(benchmark::State& state) {
    EnsureGameFolder();
    Data data;
    data.LoadSongList();
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Built beside the music folder and moved in whole, as an import does.
        const std::string title = "imported" + std::to_string(added++);
        WriteSong("dat/building", title);
        std::filesystem::rename("dat/building/" + title, "dat/music/" + title);
        state.ResumeTiming();
        if (!data.RefreshSongList()) {
            state.SkipWithError("the new song was not seen");
            break;
        }
    }
    state.counters["songs"] = static_cast<double>(data.songs.size());
}
BENCHMARK(EnterAfterOneSongWasImported)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

BENCHMARK_MAIN();
