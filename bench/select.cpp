// The music select screen measured as a player meets it: one frame on the real SDL renderer with
// the spectrum at full height, one frame on our canvas (processor time of all its threads), an hour
// left idle with demo plays following one another, and a
// catalogue of 1000 songs. Needs the generated game data (build/dat).
#include "ScriptedSdl.h"
#include "app/AppMain.h"
#include "core/SafeDelete.h"
#include "core/Scene.h"
#include "core/SceneSelectAccesser.h"
#include "frame/FPS.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/headless/HeadlessBackend.h"
#include "scenes/select/SceneSelect.h"
#include "spectrum/Spectrum.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

class SceneSelectProbe {
public:
    static Spectrum& SpectrumOf(SceneSelect& scene) { return *scene.spectrum; }
};

namespace {

namespace fs = std::filesystem;

constexpr int KeyDown = keys::Down;
constexpr int SelectIntro = 33 + 41;

double ResidentMegabytes() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A scratch game folder holding a copy of the generated data; the current directory while it lives.
class GameFolder {
public:
    explicit GameFolder(const std::string& name, const std::string& renderer = "auto")
        : previous(fs::current_path()),
          path(fs::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
        fs::copy(fs::path(ZELVONIA_BINARY_DIR) / "dat", path / "dat", fs::copy_options::recursive);
        fs::create_directories(path / "dat" / "point");
        std::ofstream(path / "system.ini")
            << "[Config]\nWIN_STYLE=3\nWIN_STYLE_ASKING=0\nKEY_0=33\nKEY_1=36\nKEY_2=32\nKEY_3=37\nRENDERER="
            << renderer << "\n";
        fs::current_path(path);
    }
    ~GameFolder() {
        fs::current_path(previous);
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    fs::path previous;
    fs::path path;
};

// AppMain on the given backend, started and driven from the title to the wheel.
class Game {
public:
    template <typename Press> Game(Press press) : app(new AppMain()) {
        Input::GetInstance() = Input();
        app->Startup(0);
        for (int i = 0; i < 600 && Top() != SceneIdSelect; ++i) {
            press(true);
            app->RunFrame();
            press(false);
            app->RunFrame();
        }
        for (int i = 0; i < SelectIntro + 2; ++i) {
            app->RunFrame();
        }
    }
    ~Game() {
        app->ClearScenes();
        ShutdownPlatform();
        SafeDelete<AppMain>::GetInstance()(app);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    int Top() const {
        const auto& stack = app->SceneStack();
        return stack.empty() ? -1 : stack.back()->GetSceneId();
    }
    SceneSelect& Select() { return *static_cast<SceneSelect*>(app->GetSceneSelectAccesser()); }

    AppMain* app;
};

bool HaveGameData(benchmark::State& state) {
    if (!fs::exists(fs::path(ZELVONIA_BINARY_DIR) / "dat" / "img")) {
        state.SkipWithError("no generated game data: build the content target first");
        return false;
    }
    return true;
}

menus::ScriptedSdl& InstallSdl() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The dummy audio driver trips an overrun in the mixer (reported); without a device the game is silent.
    setenv("SDL_AUDIODRIVER", "none", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    auto backend = std::make_unique<menus::ScriptedSdl>();
    menus::ScriptedSdl& installed = *backend;
    InstallBackend(std::move(backend));
    return installed;
}

// The drawing half of one select frame with every bar at full height.
void BM_SelectFrameFullSpectrumSdl(benchmark::State& state) {
    if (!HaveGameData(state)) {
        return;
    }
    GameFolder folder("zelvonia-bench-select");
    menus::ScriptedSdl& backend = InstallSdl();
    Game game([&](bool down) { backend.SetKeyDown(KeyZ, down); });
    Spectrum& spectrum = SceneSelectProbe::SpectrumOf(game.Select());
    for (auto _ : state) {
        std::fill(std::begin(spectrum.bins), std::end(spectrum.bins), 9e6); // 28 visible blocks a bar
        ClearScreen();
        game.app->RenderFrame();
    }
}
BENCHMARK(BM_SelectFrameFullSpectrumSdl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One whole select frame drawn and shown by our canvas, as on a machine without GPU: the processor
// time of every thread (the canvas's row workers draw too) per frame, and what that costs of one
// core at 60 frames a second. The bars fall from 28 blocks on the left to none on the right, about
// what a playing preview shows.
void BM_SelectFrameCanvas(benchmark::State& state) {
    if (!HaveGameData(state)) {
        return;
    }
    GameFolder folder("zelvonia-bench-select-canvas", "canvas");
    menus::ScriptedSdl& backend = InstallSdl();
    Game game([&](bool down) { backend.SetKeyDown(KeyZ, down); });
    Spectrum& spectrum = SceneSelectProbe::SpectrumOf(game.Select());
    for (auto _ : state) {
        for (int i = 0; i < Spectrum::BarCount; ++i) {
            // The level that shows this many blocks once the peak has fallen its step.
            const double blocks = 28.0 * (Spectrum::BarCount - 1 - i) / (Spectrum::BarCount - 1);
            spectrum.bins[i] = std::exp((5.0 * (std::floor(blocks) + 35.5) + 3.5) / 20.0);
            spectrum.peaks[i] = 0.0;
        }
        ClearScreen();
        game.app->RenderFrame();
    }
    state.counters["core_percent_at_60fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 6000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SelectFrameCanvas)->Unit(benchmark::kMillisecond)->MinTime(3.0)->MeasureProcessCPUTime();

// One simulated hour idle at the select screen: demo after demo.
void BM_SoakIdleSelectHeadless(benchmark::State& state) {
    if (!HaveGameData(state)) {
        return;
    }
    GameFolder folder("zelvonia-bench-soak");
    auto owned = std::make_unique<HeadlessBackend>();
    HeadlessBackend& backend = *owned;
    InstallBackend(std::move(owned));
    for (auto _ : state) {
        Game game([&](bool down) { backend.SetKeyDown(KeyZ, down); });
        SceneSelectAccesser* select = game.app->GetSceneSelectAccesser();
        bool inDemo = false;
        int demos = 0;
        double firstRss = 0;
        int firstSounds = 0;
        int maxSounds = 0;
        for (int frame = 0; frame < 216000; ++frame) {
            game.app->RunFrame();
            maxSounds = std::max(maxSounds, backend.LiveSoundCount());
            if (game.Top() == SceneIdGame && select->IsDemoPlay() == 1) {
                inDemo = true;
            } else if (inDemo && game.Top() == SceneIdSelect) {
                inDemo = false;
                if (++demos == 1) {
                    firstRss = ResidentMegabytes();
                    firstSounds = backend.LiveSoundCount();
                }
            }
        }
        state.counters["demos"] = demos;
        state.counters["rss_first_demo_MB"] = firstRss;
        state.counters["rss_end_MB"] = ResidentMegabytes();
        state.counters["sounds_first_demo"] = firstSounds;
        state.counters["sounds_end"] = backend.LiveSoundCount();
        state.counters["sounds_max"] = maxSounds;
    }
}
BENCHMARK(BM_SoakIdleSelectHeadless)->Unit(benchmark::kSecond)->Iterations(1);

// 1000 songs: start-up to the first frame, memory, and the frame rate while the wheel turns.
void BM_ThousandSongsSdl(benchmark::State& state) {
    if (!HaveGameData(state)) {
        return;
    }
    GameFolder folder("zelvonia-bench-1000");
    // Every song is a copy of the first generated one under a new title.
    fs::path music = folder.path / "dat" / "music";
    const fs::path source = fs::directory_iterator(music)->path();
    const std::string sourceTitle = source.filename().string();
    for (int i = 0; i < 1000; ++i) {
        char title[32];
        std::snprintf(title, sizeof title, "Song%04d", i);
        const fs::path folderOfSong = music / title / title;
        fs::create_directories(folderOfSong.parent_path());
        fs::copy(source / sourceTitle, folderOfSong, fs::copy_options::recursive);
        std::ifstream in(folderOfSong / "info.txt", std::ios::binary);
        std::string info((std::istreambuf_iterator<char>(in)), {});
        in.close();
        info.replace(info.find(sourceTitle), sourceTitle.size(), title);
        std::ofstream(folderOfSong / "info.txt", std::ios::binary) << info;
        for (const char* kind : {"bgm", "intro"}) {
            fs::copy_file(folder.path / "dat" / kind / (sourceTitle + ".ogg"),
                          folder.path / "dat" / kind / (std::string(title) + ".ogg"));
        }
    }
    fs::remove_all(source);
    for (auto _ : state) {
        menus::ScriptedSdl& backend = InstallSdl();
        const auto start = std::chrono::steady_clock::now();
        AppMain* app = new AppMain();
        Input::GetInstance() = Input();
        app->Startup(0);
        app->RunFrame();
        const double startup =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int songs = static_cast<int>(app->GetData()->songs.size());
        for (int i = 0; i < 600 && app->SceneStack().back()->GetSceneId() != SceneIdSelect; ++i) {
            backend.SetKeyDown(KeyZ, true);
            app->RunFrame();
            backend.SetKeyDown(KeyZ, false);
            app->RunFrame();
        }
        for (int i = 0; i < SelectIntro + 2; ++i) {
            app->RunFrame();
        }
        backend.SetKeyDown(KeyDown, true);
        const auto turning = std::chrono::steady_clock::now();
        const int frames = 600; // 33 songs at one per 18 frames
        for (int i = 0; i < frames; ++i) {
            app->RunFrame();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - turning).count();
        backend.SetKeyDown(KeyDown, false);
        state.counters["songs"] = songs;
        state.counters["startup_s"] = startup;
        state.counters["rss_MB"] = ResidentMegabytes();
        state.counters["turning_fps"] = frames / seconds;
        state.counters["meter_fps"] = app->FrameRate().fps;
        state.counters["chosen_song"] = app->GetSceneSelectAccesser()->GetMusicIndex();
        app->ClearScenes();
        ShutdownPlatform();
        SafeDelete<AppMain>::GetInstance()(app);
    }
}
BENCHMARK(BM_ThousandSongsSdl)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
