// Importing a pack of StepMania songs with MP3 music: decoding, resampling, encoding the music and the
// preview, charts, thumbnail and the move into place, per song. Makes one MP3 with sox (needs
// libsox-fmt-mp3) and a pack of SONGS folders that share it, each with four charts, in a temporary game
// folder; then imports the folders one by one and reports the time per song and the peak memory.
//   bench_import [SONGS=100] [SECONDS=120]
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
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Four charts over the whole song at 140 bpm: quarter notes on EASY up to sixteenths on EXPERT,
// with a hold every other measure.
std::string SmText(const std::string& title, double seconds) {
    const int measures = static_cast<int>(seconds * 140.0 / 60.0 / 4.0) - 1;
    std::string text = "#TITLE:" + title + ";\n#ARTIST:Bench;\n#MUSIC:song.mp3;\n#OFFSET:0;\n#BPMS:0=140;\n";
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
    std::string pattern = (fs::temp_directory_path() / "zelvonia-bench-import-XXXXXX").string();
    const fs::path game = ::mkdtemp(pattern.data());
    fs::create_directories(game / "dat");
    fs::create_directories(game / "pack");
    const fs::path mp3 = game / "song.mp3";
    const std::string make = "sox -q -n -r 44100 -c 2 '" + mp3.string() + "' synth " +
                             std::to_string(seconds) + " sine 220-660 pinknoise vol 0.4";
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "bench_import: sox could not make the MP3 (install sox libsox-fmt-mp3)\n");
        return 1;
    }
    for (int i = 0; i < songs; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Song %03d", i + 1);
        const fs::path folder = game / "pack" / name;
        fs::create_directories(folder);
        std::ofstream(folder / "song.sm") << SmText(name, seconds);
        fs::copy_file(mp3, folder / "song.mp3");
    }
    fs::current_path(game);
    std::FILE* lines = std::fopen("import.log", "w");
    Importer importer(lines);
    std::vector<double> times;
    const Clock::time_point start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    for (int i = 0; i < songs; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "pack/Song %03d", i + 1);
        const Clock::time_point before = Clock::now();
        importer.ImportPath(name);
        times.push_back(std::chrono::duration<double>(Clock::now() - before).count());
    }
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    // Processor time as well: on a shared machine the wall time also holds the waits for a core.
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::fclose(lines);
    const bool ok = !importer.SkippedAny();
    std::sort(times.begin(), times.end());
    const auto at = [&](double share) { return times[static_cast<std::size_t>(share * (times.size() - 1))]; };
    std::printf("imported %d songs of %.0f s MP3 (44.1 kHz stereo) %s\n", songs, seconds,
                ok ? "without a skip" : "WITH SKIPS (see import.log)");
    std::printf(
        "per song: mean %.3f s, median %.3f s, p90 %.3f s, max %.3f s, processor time %.3f s; total %.1f s; "
        "peak RSS %ld MiB\n",
        total / songs, at(0.5), at(0.9), times.back(), cpu / songs, total, PeakRssMiB());
    fs::current_path(fs::temp_directory_path());
    std::error_code ignored;
    fs::remove_all(game, ignored);
    return ok ? 0 : 1;
}
