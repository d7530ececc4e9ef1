// Importing a pack of StepMania songs, half with MP3 music and half with Ogg Vorbis: decoding,
// resampling, encoding (or copying) the music, the preview, charts, thumbnail and the move into place.
// Makes one MP3 and one Ogg with sox (needs libsox-fmt-mp3) and a pack of SONGS folders that share
// them, each with four charts, in a temporary game folder; then imports the pack as `--import` does,
// with WORKERS threads (default: one per core), and reports the wall time, the processor time per song
// and the peak memory. Target: 100 two-minute songs in under 60 s on two cores.
//   bench_import [SONGS=100] [SECONDS=120] [WORKERS]
#include "import/ImportProgress.h"
#include "import/Importer.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Four charts over the whole song at 140 bpm: quarter notes on EASY up to sixteenths on EXPERT,
// with a hold every other measure.
std::string SmText(const std::string& title, double seconds, const std::string& music) {
    // The notes end some seven seconds before the music, as songs usually do.
    const int measures = static_cast<int>(seconds * 140.0 / 60.0 / 4.0) - 4;
    std::string text =
        "#TITLE:" + title + ";\n#ARTIST:Bench;\n#MUSIC:" + music + ";\n#OFFSET:0;\n#BPMS:0=140;\n";
    const char* names[] = {"Easy", "Medium", "Hard", "Challenge"};
    const int rows[] = {4, 8, 8, 16};
    for (int chart = 0; chart < 4; ++chart) {
        text += std::string("#NOTES:dance-single::") + names[chart] + ":" + std::to_string(3 + 3 * chart) +
                ":0,0,0,0,0:\n";
        for (int m = 0; m < measures; ++m) {
            for (int r = 0; r < rows[chart]; ++r) {
                std::string row = "0000";
                if (m % 2 == 1 && r == 0) {
                    row[3] = '2';
                } else if (m % 2 == 1 && r == rows[chart] / 2) {
                    row[3] = '3';
                }
                if (row == "0000" || row[3] == '3') {
                    row[static_cast<std::size_t>((m + r) % 3)] = '1';
                }
                text += row + "\n";
            }
            text += m + 1 < measures ? ",\n" : ";\n";
        }
    }
    return text;
}

long PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char** argv) {
    const int songs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const double seconds = argc > 2 ? std::max(20.0, std::atof(argv[2])) : 120.0;
    const int workers = argc > 3 ? std::max(1, std::atoi(argv[3]))
                                 : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string pattern = (fs::temp_directory_path() / "zelvonia-bench-import-XXXXXX").string();
    const fs::path game = ::mkdtemp(pattern.data());
    fs::create_directories(game / "dat");
    fs::create_directories(game / "pack");
    for (const char* kind : {"mp3", "ogg"}) {
        const fs::path file = game / (std::string("song.") + kind);
        const std::string make = "sox -q -n -r 44100 -c 2 '" + file.string() + "' synth " +
                                 std::to_string(seconds) + " sine 220-660 pinknoise vol 0.4";
        if (std::system(make.c_str()) != 0) {
            std::fprintf(stderr, "bench_import: sox could not make the %s (install sox libsox-fmt-mp3)\n",
                         kind);
            return 1;
        }
    }
    for (int i = 0; i < songs; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Song %03d", i + 1);
        const fs::path folder = game / "pack" / name;
        fs::create_directories(folder);
        const std::string music = i % 2 == 0 ? "song.mp3" : "song.ogg";
        std::ofstream(folder / "song.sm") << SmText(name, seconds, music);
        fs::create_hard_link(game / music, folder / music);
    }
    fs::current_path(game);
    std::FILE* lines = std::fopen("import.log", "w");
    Importer importer(lines);
    const Clock::time_point start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    importer.Add("pack");
    ImportProgress progress(stderr, false, importer.SongCount());
    importer.Run(workers, &progress);
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    // Processor time of every thread: on a shared machine the wall time also holds the waits for a core.
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::fclose(lines);
    const bool ok = !importer.SkippedAny();
    std::printf(
        "imported %d songs of %.0f s (half MP3, half Ogg Vorbis, 44.1 kHz stereo) with %d workers %s\n",
        songs, seconds, workers, ok ? "without a skip" : "WITH SKIPS (see import.log)");
    std::printf("total %.1f s wall (%.3f s a song), processor time %.3f s a song; peak RSS %ld MiB\n", total,
                total / songs, cpu / songs, PeakRssMiB());
    fs::current_path(fs::temp_directory_path());
    std::error_code ignored;
    fs::remove_all(game, ignored);
    return ok ? 0 : 1;
}
