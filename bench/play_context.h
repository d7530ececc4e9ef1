#pragma once
// What the play benchmarks share: a game folder with stand-in images of the game's sizes, and a
// small application around one SceneGame that plays a generated chart frame by frame.
#include "core/settings/SystemIni.h"
#include "input/Input.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/sdl/SdlBackend.h"
#include "rules/notes/Note.h"
#include "scenes/game/SceneGame.h"
#include "tools/PlayHost.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

// A temporary game folder, the current directory while it lives.
class BenchFolder {
public:
    BenchFolder() {
        char pattern[] = "/tmp/zelvonia-bench-XXXXXX";
        path = mkdtemp(pattern);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
        std::filesystem::create_directories("dat/img");
        std::filesystem::create_directories("dat/point");
    }
    ~BenchFolder() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }
    // Half-transparent pictures of the sizes the play screen draws, so that every draw costs what it would.
    void WritePlayImages() const {
        struct Picture {
            const char* name;
            int width;
            int height;
        };
        const Picture pictures[] = {
            {"backGame", 640, 480},   {"hitCircle", 640, 480}, {"centerCircle", 160, 160},
            {"blueCircle", 160, 160}, {"combo", 128, 32},      {"combo2", 128, 32},
            {"ready", 256, 64},       {"effect1", 256, 64},    {"wave", 128, 128},
            {"note", 640, 640},       {"judge", 512, 320},     {"num", 160, 64},
            {"num2", 160, 64},        {"fade", 192, 32},       {"meter", 40, 8}};
        for (const Picture& p : pictures) {
            SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 120, 40, 160));
            IMG_SavePNG(surface, ("dat/img/" + std::string(p.name) + ".png").c_str());
            SDL_FreeSurface(surface);
        }
    }
    // The game's own generated pictures instead; false when this build generated none.
    bool CopyGameImages() const {
        const std::filesystem::path images = std::filesystem::path(ZELVONIA_BINARY_DIR) / "dat" / "img";
        if (!std::filesystem::is_directory(images)) {
            return false;
        }
        std::filesystem::copy(images, "dat/img", std::filesystem::copy_options::overwrite_existing);
        return true;
    }
    const std::string& Path() const { return path; }

private:
    std::string path;
    std::filesystem::path previous;
};

class PlayBench : public PlayHost {
public:
    explicit PlayBench(int demoPlay) {
        Input::GetInstance() = Input();
        demo = demoPlay;
        data.LoadImages();
        data.notes.clear();
        data.songs.assign(1, SongInfo{});
    }
    void SetSongFrames(int frames) { data.songs[0].lengthSeconds = frames / 60.0; }
    void Start() {
        game.SetLeadIn(0);
        game.Initialize();
    }
    // After `warmUp` steps, one step per iteration; the counter is the live notes a step on average.
    void MeasureSteps(benchmark::State& state, int warmUp) {
        for (int i = 0; i < warmUp; ++i) {
            StepFrame();
        }
        long long live = 0;
        for (auto _ : state) {
            StepFrame();
            live += game.GetLiveNoteCount();
        }
        state.counters["liveNotes"] = static_cast<double>(live) / static_cast<double>(state.iterations());
    }
};

// Runs the registered benchmarks on the real SDL backend with the software renderer, offscreen and
// with the dummy audio driver unless the environment chooses otherwise.
inline int RunOnSoftwareSdl(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    InstallBackend(std::make_unique<SdlBackend>());
    SetWindowed(1);
    SetRenderer(RendererSetting().c_str());
    InitPlatform();
    SelectBackBuffer(BackBuffer);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ShutdownPlatform();
    return 0;
}
