// The whole --check-songs process over a library of 1000 songs, 100 of them hostile (folders, FIFOs
// and device links where files belong, picture header bombs, Ogg streams claiming 2^62 samples or
// 1 Hz, endless holds, far offsets, empty charts, absurd lengths). Targets: under 2 s and under
// 200 MB of peak memory. Reports the wall time, the processor time (user + system, which a busy
// machine does not inflate) and the process's peak resident memory. ZELVONIA_BIN names the binary to
// measure (default: the zelvonia of this build; a Release build is what players run).
#include "play_context.h"

#include "TestAssets.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// These values give 100 hostile songs, ten for each of the ten kinds that WriteLibrary tells
// apart.
constexpr int SongCount = 1000;
constexpr int HostileEvery = 10; // every tenth song is hostile
constexpr int NotesPerChart = 200;

// A file that cannot be opened gives an empty vector, which the page editors below cannot take:
// they need at least one Ogg page.
std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// `row` brings its own leading comma and the last three columns. Hits run from 120 to 4100 in
// steps of 20 and lanes go round 0 to 3: with ",0,0,4" the second note reads "140,1,0,0,4".
std::string Chart(const std::string& row) {
    std::string text = "// hit,lane,kind,hold,speed\n";
    for (int i = 0; i < NotesPerChart; ++i) {
        text += std::to_string(120 + 20 * i) + "," + std::to_string(i % 4) + row + "\n";
    }
    return text;
}

// Ogg pages carry a checksum; a changed page is sealed again so the decoder reads what we wrote.
void Seal(std::vector<std::uint8_t>& bytes, std::size_t start, std::size_t size) {
    // The checksum is taken with its own four bytes as zero, so they are cleared before the sum
    // starts.
    for (std::size_t i = 22; i < 26; ++i) {
        bytes[start + i] = 0;
    }
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Ogg's CRC-32 starts at zero, takes the highest bit first and has no final inversion, so
        // a zlib-style CRC would give another value.
        crc ^= static_cast<std::uint32_t>(bytes[start + i]) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[start + 22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
}

struct Page {
    std::size_t start;
    std::size_t size;
};

std::vector<Page> Pages(const std::vector<std::uint8_t>& bytes) {
    std::vector<Page> pages;
    for (std::size_t at = 0; at + 27 <= bytes.size();) {
        // A page is a 27-byte header whose last byte counts the segments, one length byte for each
        // segment, and the data: lengths 255 and 10 give 27 + 2 + 265 = 294 bytes. The input must
        // start at a page and hold whole pages, as the walk steps from one header straight to the
        // next.
        std::size_t size = 27 + bytes[at + 26];
        for (std::size_t s = 0; s < bytes[at + 26]; ++s) {
            size += bytes[at + 27 + s];
        }
        pages.push_back({at, size});
        at += size;
    }
    return pages;
}

std::vector<std::uint8_t> HugeGranule(std::vector<std::uint8_t> bytes) {
    const Page last = Pages(bytes).back();
    for (std::size_t i = 0; i < 8; ++i) {
        // The sample position is eight bytes at offset 6, lowest byte first, so 0x40 in the top
        // byte alone means 2^62. On the last page it tells the length of the stream.
        bytes[last.start + 6 + i] = i == 7 ? 0x40 : 0;
    }
    Seal(bytes, last.start, last.size);
    return bytes;
}

std::vector<std::uint8_t> OneHertz(std::vector<std::uint8_t> bytes) {
    const Page first = Pages(bytes).front();
    // The data follows the header and the segment lengths. The Vorbis identification packet in it
    // has 12 bytes (type, "vorbis", version, channels) ahead of the sample rate, which is four
    // bytes, lowest first.
    const std::size_t rate = first.start + 27 + bytes[first.start + 26] + 12;
    bytes[rate] = 1;
    bytes[rate + 1] = bytes[rate + 2] = bytes[rate + 3] = 0;
    Seal(bytes, first.start, first.size);
    return bytes;
}

void WriteLibrary() {
    WriteTestPng("thumb.png", 160, 120);
    WriteTestOgg("music.ogg", 10000, 22050, 2);
    WriteTestOgg("preview.ogg", 3000, 22050, 2);
    const std::vector<std::uint8_t> thumb = Bytes("thumb.png");
    const std::vector<std::uint8_t> music = Bytes("music.ogg");
    const std::vector<std::uint8_t> preview = Bytes("preview.ogg");
    std::vector<std::uint8_t> bomb = thumb;
    // A PNG's width is at bytes 16 to 19 and its height at 20 to 23, highest byte first. Their
    // upper halves are already zero for 160 x 120, so setting the lower halves to 0xEA60 is
    // enough.
    bomb[18] = bomb[22] = 0xEA; // 60000 x 60000
    bomb[19] = bomb[23] = 0x60;
    fs::create_directories("dat/bgm");
    fs::create_directories("dat/intro");
    const std::string goodChart = Chart(",0,0,4");
    for (int i = 0; i < SongCount; ++i) {
        const std::string title = "Song " + std::to_string(i);
        const std::string folder = "dat/music/" + title + "/" + title;
        fs::create_directories(folder + "/score");
        // Song 70 gets 70 / 10 % 10 = 7, song 100 gets 0 again, and song 71 gets -1, which matches
        // none of the cases below.
        const int kind = i % HostileEvery == 0 ? i / HostileEvery % 10 : -1;
        std::string length = "9.5";
        std::string offset = "0";
        std::string chart = goodChart;
        if (kind == 7) {
            offset = "-99999999999";
        } else if (kind == 9) {
            length = "35791394";
        } else if (kind == 6) {
            chart = Chart(",1,2147483647,4");
        } else if (kind == 8) {
            // Not even the heading line is left: both chart files are written with no bytes.
            chart.clear();
        }
        std::ofstream(folder + "/info.txt")
            << "Title:" << title << ";\nExtra:;\nComposer:bench;\nBPM:150;\nLength:" << length
            << ";\nOffset:" << offset << ";\nEasy:3;\nNormal:6;\nHard:100;\nExpert:100;\nMessage:bench;\n";
        std::ofstream(folder + "/score/easy.csv") << chart;
        std::ofstream(folder + "/score/normal.csv") << chart;
        const std::string thumbPath = folder + "/thum.png";
        const std::string musicPath = "dat/bgm/" + title + ".ogg";
        if (kind == 0) {
            fs::create_directory(thumbPath);
        } else if (kind == 1) {
            // mkfifo fails on a name that exists, so the regular file goes first. The swap must
            // come after the info is written, because opening a FIFO for writing waits for a
            // reader.
            fs::remove(folder + "/info.txt");
            ::mkfifo((folder + "/info.txt").c_str(), 0644);
        } else if (kind == 2) {
            // Reading through this link never reaches an end of file.
            fs::create_symlink("/dev/zero", thumbPath);
        } else if (kind == 3) {
            Write(thumbPath, bomb);
        } else {
            Write(thumbPath, thumb);
        }
        Write(musicPath, kind == 4 ? HugeGranule(music) : kind == 5 ? OneHertz(music) : music);
        Write("dat/intro/" + title + ".ogg", preview);
    }
}

struct RunResult {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMegabytes = 0;
    int exitCode = -1;
};

RunResult RunCheckSongs() {
    const char* chosen = std::getenv("ZELVONIA_BIN");
    const std::string binary = chosen != nullptr ? chosen : std::string(ZELVONIA_BINARY_DIR) + "/zelvonia";
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // The output goes nowhere, so no terminal slows the run. If the program cannot be started,
        // _exit(127) ends the forked copy without running the parent's exit handlers.
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execl(binary.c_str(), binary.c_str(), "--check-songs", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // wait4 fills this with the usage of the one child; getrusage(RUSAGE_CHILDREN) would keep the
    // highest peak of the runs so far.
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    RunResult result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // Linux counts ru_maxrss in KiB.
    result.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void BM_CheckSongsOfAHostileLibrary(benchmark::State& state) {
    BenchFolder folder;
    WriteLibrary();
    double worstSeconds = 0;
    double worstCpuSeconds = 0;
    double worstMegabytes = 0;
    for (auto _ : state) {
        const RunResult run = RunCheckSongs();
        // 1: problems were found, as they must be in this library.
        if (run.exitCode != 1) {
            // A program that could not be started (127) and a death by signal (-1) end up here
            // too.
            state.SkipWithError("--check-songs did not finish with its problem list");
            return;
        }
        // The benchmark uses manual time, so this is what it counts; writing the library stays out
        // of it.
        state.SetIterationTime(run.seconds);
        worstSeconds = std::max(worstSeconds, run.seconds);
        worstCpuSeconds = std::max(worstCpuSeconds, run.cpuSeconds);
        worstMegabytes = std::max(worstMegabytes, run.peakMegabytes);
    }
    // The reported time is an average over the iterations, so the counters carry the worst run.
    state.counters["worst_s"] = worstSeconds;
    state.counters["worst_cpu_s"] = worstCpuSeconds;
    state.counters["peak_MB"] = worstMegabytes;
    state.counters["songs"] = SongCount;
}
BENCHMARK(BM_CheckSongsOfAHostileLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
