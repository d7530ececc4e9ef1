// Reading the song data: the catalogue with every high score over 1000 song folders, and one chart of
// 20 000 rows. Runs in a generated game folder on the headless backend.
#include "data/scores/HighScoreFile.h"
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
constexpr int SongCount = 1000;
constexpr int ChartRows = 20000;

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A game folder with SongCount songs, every other one with a high score at each difficulty, and a
// long chart for the first song; the current directory while the benchmarks run.
class GeneratedGameFolder {
public:
    GeneratedGameFolder() {
        for (int i = 0; i < SongCount; ++i) {
            const std::string title = "song" + std::to_string(10000 + i);
            WriteText(
                "dat/music/" + title + "/" + title + "/info.txt",
                "Title:" + title +
                    ";\r\nExtra:;\r\nComposer:Generated;\r\nBPM:" + std::to_string(100 + i % 80) +
                    ";\r\nLength:120.5;\r\nOffset:0;\r\nEasy:3;\r\nNormal:6;\r\nHard:9;\r\nExpert:12;\r\n"
                    "Message:one of many;\r\n");
            for (int difficulty = 0; difficulty < DifficultyCount && i % 2 == 0; ++difficulty) {
                WriteHighScore(title.c_str(), difficulty, 1000 * i, i % 5, i % 3);
            }
        }
        std::string chart = "// hit,lane,kind,hold,speed\r\n";
        for (int row = 0; row < ChartRows; ++row) {
            chart += std::to_string(600 + row * 7) + "," + std::to_string(row % 4) + "," +
                     std::to_string(row % 3) + "," + std::to_string(row % 3 == 1 ? 45 : 0) + ",8.5\r\n";
        }
        WriteText("dat/music/song10000/song10000/score/expert.csv", chart);
        InstallBackend(std::make_unique<HeadlessBackend>());
    }

private:
    ScratchFolder folder{"zelvonia-bench"};
};

void EnsureGameFolder() {
    static GeneratedGameFolder folder;
}

void SongListAndHighScores(benchmark::State& state) {
    EnsureGameFolder();
    Data data;
    for (auto _ : state) {
        data.LoadSongList();
        data.LoadHighScores();
    }
    state.counters["songs"] = static_cast<double>(data.songs.size());
}
BENCHMARK(SongListAndHighScores)->Unit(benchmark::kMillisecond);

void LoadChart20000Rows(benchmark::State& state) {
    EnsureGameFolder();
    Data data;
    data.LoadSongList();
    for (auto _ : state) {
        data.LoadChart(0, DifficultyExpert, 1.5);
    }
    state.counters["notes"] = static_cast<double>(data.notes.size());
}
BENCHMARK(LoadChart20000Rows)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
