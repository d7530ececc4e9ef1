// The whole --autoplay process on a 2-minute chart of 1000 notes, music included.
#include "play_context.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

const char* const Title = "Bench Song";

// The paths are relative, so the current directory must already be the benchmark's folder.
void WriteSong() {
    const std::string folder = std::string("dat/music/") + Title + "/" + Title;
    std::filesystem::create_directories(folder + "/score");
    std::filesystem::create_directories("dat/bgm");
    std::ofstream(folder + "/info.txt") << "Title:" << Title
                                        << ";\nExtra:;\nComposer:bench;\nBPM:150;\nTime:120;\nOffset:0;\n"
                                           "Easy:5;\nNormal:100;\nHard:100;\nExpert:100;\nMessage:bench;\n";
    // 1000 notes from frame 120 on, one every 7 frames across the four lanes; every third a hold.
    std::ofstream chart(folder + "/score/easy.csv");
    // Types run 0, 2, 1, 2, 0, 1 and repeat; the last note, at frame 120 + 7 * 999 = 7113, still
    // falls within the 7200 frames of 120 seconds.
    for (int i = 0; i < 1000; ++i) {
        chart << 120 + 7 * i << ',' << i % 4 << ',' << (i % 3 == 2 ? 1 : 2 * (i % 2)) << ",20," << 4 + i % 3
              << "\n";
    }
    // The quotes keep the space in the title from splitting the path in the shell; the 120 seconds
    // match Time in info.txt.
    const std::string sox =
        std::string("sox -n -r 44100 -c 2 'dat/bgm/") + Title + ".ogg' synth 120 sine 440";
    if (std::system(sox.c_str()) != 0) {
        std::fprintf(stderr, "sox is needed to make the music of this benchmark\n");
    }
}

void BM_AutoplayProcess(benchmark::State& state) {
    BenchFolder folder;
    WriteSong();
    // Each run overwrites result.json, so the label below comes from the last one.
    const std::string command =
        std::string("'") + ZELVONIA_BINARY_DIR + "/zelvonia' --autoplay '" + Title + "' 0 > result.json";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int code = std::system(command.c_str());
        const auto end = std::chrono::steady_clock::now();
        if (code != 0) {
            state.SkipWithError("--autoplay failed");
            break;
        }
        // Covers the child process from the shell's start to its exit, without the song setup.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    std::stringstream result;
    result << std::ifstream("result.json").rdbuf();
    // Keeps the first line; with no line break, find gives npos and substr takes everything.
    state.SetLabel(result.str().substr(0, result.str().find('\n')));
}
BENCHMARK(BM_AutoplayProcess)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
