// Start-up from loose files against start-up from dat.vrq, with the game's generated default content
// (<build>/dat, or the folder named by ZELVONIA_DAT), on the headless backend and on the SDL backend
// (offscreen video, dummy audio). The target: reading from the archive makes start-up at most 30 %
// slower.
#include "app/AppMain.h"
#include "gamedata/Data.h"
#include "platform/files/DataFiles.h"
#include "platform/files/archive/ArchiveKey.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/platform.h"
#include "platform/sdl/SdlBackend.h"
#include "tools/Tools.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path ContentFolder() {
    const char* chosen = std::getenv("ZELVONIA_DAT");
    return chosen != nullptr ? fs::path(chosen) : fs::path(ZELVONIA_BINARY_DIR) / "dat";
}

// Two game folders made from the content: "loose" holds dat/ as generated, "packed" holds dat.vrq
// and a dat/ with only its folders left (song folders must exist to be listed).
class GameFolders {
public:
    static GameFolders& Get() {
        static GameFolders folders;
        return folders;
    }

    bool Ready() const { return problem.empty(); }
    const std::string& Problem() const { return problem; }
    const fs::path& Loose() const { return loose; }
    const fs::path& Packed() const { return packed; }
    // Every data file, as the game names it ("dat/img/back.png").
    const std::vector<std::string>& Files() const { return files; }

private:
    GameFolders() {
        const fs::path content = ContentFolder();
        if (!fs::is_directory(content)) {
            problem = "no generated content in " + content.string() +
                      " (build with ZELVONIA_CONTENT=ON or set ZELVONIA_DAT)";
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "zelvonia-bench-archive-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        loose = root / "loose";
        packed = root / "packed";
        for (const fs::path& game : {loose, packed}) {
            fs::create_directories(game);
            fs::copy(content, game / "dat", fs::copy_options::recursive);
            std::ofstream(game / "system.ini") << "[Config]\nWIN_STYLE=3\nWIN_STYLE_ASKING=0\n";
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(loose / "dat")) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path().lexically_relative(loose).generic_string());
            }
        }
        std::fflush(stdout);
        if (RunPack({(packed / "dat").string(), (packed / "dat.vrq").string()}) != 0) {
            problem = "packing the content failed";
            return;
        }
        for (const std::string& file : files) {
            fs::remove(packed / file);
        }
    }
    ~GameFolders() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::string problem;
    fs::path root;
    fs::path loose;
    fs::path packed;
    std::vector<std::string> files;
};

// What a start-up loaded: songs, and images and sounds that came out valid.
struct Loaded {
    std::size_t songs = 0;
    int images = 0;
    int sounds = 0;
};

enum class Machine { Headless, Sdl };

Loaded StartGame(const fs::path& game, Machine machine) {
    fs::current_path(game);
    if (machine == Machine::Headless) {
        InstallBackend(std::make_unique<HeadlessBackend>());
    } else {
        InstallBackend(std::make_unique<SdlBackend>());
    }
    auto app = std::make_unique<AppMain>();
    app->Startup(0);
    const Data& data = *app->GetData();
    Loaded loaded;
    loaded.songs = data.songs.size();
    for (int image : {data.imgBackTitle, data.imgBackSelect, data.imgBackGame, data.imgBackResult,
                      data.imgNote[0], data.imgFonts[0], data.imgJudge[0], data.imgResult[0]}) {
        loaded.images += image != -1;
    }
    for (const SongInfo& song : data.songs) {
        loaded.images += song.thumbnail != -1;
    }
    for (int sound : {data.seChi, data.seSelect, data.seCancel, data.seEnter, data.seFull, data.sePiron,
                      data.seSa, data.seBcd, data.seTitleBGM}) {
        loaded.sounds += sound != -1;
    }
    app.reset();
    ShutdownPlatform();
    return loaded;
}

// A fresh process opens the archive anew; changing its time stamp makes the platform do so too.
void ForgetOpenArchive(const fs::path& game) {
    fs::last_write_time(game / "dat.vrq", fs::file_time_type::clock::now());
}

void Startup(benchmark::State& state, Machine machine, bool fromArchive) {
    GameFolders& folders = GameFolders::Get();
    if (!folders.Ready()) {
        state.SkipWithError(folders.Problem().c_str());
        return;
    }
    const fs::path game = fromArchive ? folders.Packed() : folders.Loose();
    const fs::path home = fs::current_path();
    const Loaded expected = StartGame(folders.Loose(), machine);
    Loaded loaded;
    for (auto _ : state) {
        if (fromArchive) {
            state.PauseTiming();
            ForgetOpenArchive(game);
            state.ResumeTiming();
        }
        loaded = StartGame(game, machine);
    }
    fs::current_path(home);
    if (loaded.songs != expected.songs || loaded.images != expected.images ||
        loaded.sounds != expected.sounds) {
        state.SkipWithError("the archive start-up did not load what the loose one did");
    }
    state.counters["songs"] = static_cast<double>(loaded.songs);
    state.counters["images"] = loaded.images;
    state.counters["sounds"] = loaded.sounds;
}

// Only the reading of every data file, without decoding: the archive's own cost.
void ReadEveryFile(benchmark::State& state, bool fromArchive) {
    GameFolders& folders = GameFolders::Get();
    if (!folders.Ready()) {
        state.SkipWithError(folders.Problem().c_str());
        return;
    }
    const fs::path game = fromArchive ? folders.Packed() : folders.Loose();
    const fs::path home = fs::current_path();
    fs::current_path(game);
    UseArchives(1);
    SetArchiveExtension("vrq");
    SetArchiveKey(ArchiveKey());
    std::size_t bytes = 0;
    std::vector<std::uint8_t> contents;
    for (auto _ : state) {
        if (fromArchive) {
            state.PauseTiming();
            ForgetOpenArchive(game);
            state.ResumeTiming();
        }
        for (const std::string& file : folders.Files()) {
            if (!ReadDataFile(file, contents)) {
                state.SkipWithError(("cannot read " + file).c_str());
                break;
            }
            bytes += contents.size();
        }
    }
    fs::current_path(home);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["files"] = static_cast<double>(folders.Files().size());
}

} // namespace

BENCHMARK_CAPTURE(Startup, headless_loose, Machine::Headless, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(Startup, headless_archive, Machine::Headless, true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(Startup, sdl_loose, Machine::Sdl, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(Startup, sdl_archive, Machine::Sdl, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(ReadEveryFile, loose, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadEveryFile, archive, true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // No display and no sound device needed: the SDL backend renders offscreen and plays to nothing.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
