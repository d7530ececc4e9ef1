// Start-up to the first presented frame on the SDL backend (offscreen video, dummy audio): from
// AppMain::Startup (window, sound device, song list, every image and sound effect, the title scene)
// until the first frame has been shown. Target: below 300 ms with the default content, taken from
// <build>/dat (or the folder named by ZELVONIA_DAT). Each run starts from a fresh backend; the
// process's first run also pays for loading the system's libraries and font cache.
#include "app/AppMain.h"
#include "core/SafeDelete.h"
#include "platform/platform.h"
#include "platform/sdl/SdlBackend.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

class TimedSdlBackend : public SdlBackend {
public:
    int PresentFrame() override {
        const int result = SdlBackend::PresentFrame();
        if (firstPresent == Clock::time_point{}) {
            firstPresent = Clock::now();
        }
        return result;
    }
    Clock::time_point firstPresent{};
};

bool EnterGameFolder() {
    const char* chosen = std::getenv("ZELVONIA_DAT");
    const fs::path content = chosen != nullptr ? fs::path(chosen) : fs::path(ZELVONIA_BINARY_DIR) / "dat";
    std::string pattern = (fs::temp_directory_path() / "zelvonia-bench-startup-XXXXXX").string();
    const fs::path game = ::mkdtemp(pattern.data());
    std::ofstream(game / "system.ini") << "[Config]\nWIN_STYLE=3\nWIN_STYLE_ASKING=0\n";
    const bool haveContent = fs::is_directory(content);
    if (haveContent) {
        fs::create_directory_symlink(fs::absolute(content), game / "dat");
    } else {
        fs::create_directories(game / "dat" / "point");
    }
    fs::current_path(game);
    return haveContent;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    std::vector<double> times;
    for (auto _ : state) {
        auto owned = std::make_unique<TimedSdlBackend>();
        TimedSdlBackend* backend = owned.get();
        InstallBackend(std::move(owned));
        AppMain* app = new AppMain();
        const Clock::time_point start = Clock::now();
        app->Startup(0);
        app->RunFrame();
        const double seconds = std::chrono::duration<double>(backend->firstPresent - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000.0);
        app->ClearScenes();
        ShutdownPlatform();
        SafeDelete<AppMain>::GetInstance()(app);
    }
    state.counters["firstRunMs"] = times.front();
    std::sort(times.begin(), times.end());
    state.counters["medianMs"] = times[times.size() / 2];
    state.counters["bestMs"] = times.front();
}
BENCHMARK(BM_StartupToFirstFrame)
    ->Iterations(5)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!EnterGameFolder()) {
        std::fprintf(stderr, "startup: no generated content found; measuring an empty game\n");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
