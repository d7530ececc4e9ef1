// Frame pacing and processor use of the real game at the title screen on the SDL backend (offscreen
// video, software renderer, dummy audio), over 600 frames. Targets: mean frame interval 16.67 ms
// +- 0.1, 99th percentile of |interval - 16.67 ms| below 2 ms, below 15 % of one core. Uses the
// generated content from <build>/dat (or the folder named by ZELVONIA_DAT) when it exists.
#include "app/AppMain.h"
#include "core/SafeDelete.h"
#include "platform/platform.h"
#include "platform/sdl/SdlBackend.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Frames = 600;
constexpr double FrameMs = 1000.0 / 60.0;

// The SDL backend, noting when each frame reached the screen.
class TimedSdlBackend : public SdlBackend {
public:
    int PresentFrame() override {
        const int result = SdlBackend::PresentFrame();
        presents.push_back(Clock::now());
        return result;
    }
    std::vector<Clock::time_point> presents;
};

// A game folder with system.ini and the content's dat/ linked in; the current directory from now on.
void EnterGameFolder() {
    const char* chosen = std::getenv("ZELVONIA_DAT");
    const fs::path content = chosen != nullptr ? fs::path(chosen) : fs::path(ZELVONIA_BINARY_DIR) / "dat";
    std::string pattern = (fs::temp_directory_path() / "zelvonia-bench-pacing-XXXXXX").string();
    const fs::path game = ::mkdtemp(pattern.data());
    std::ofstream(game / "system.ini") << "[Config]\nWIN_STYLE=3\nWIN_STYLE_ASKING=0\n";
    if (fs::is_directory(content)) {
        fs::create_directory_symlink(fs::absolute(content), game / "dat");
    } else {
        std::fprintf(stderr, "pacing: no content in %s; the title draws nothing\n", content.c_str());
        fs::create_directories(game / "dat" / "point");
    }
    fs::current_path(game);
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_TitlePacing(benchmark::State& state) {
    for (auto _ : state) {
        auto owned = std::make_unique<TimedSdlBackend>();
        TimedSdlBackend* backend = owned.get();
        InstallBackend(std::move(owned));
        AppMain* app = new AppMain();
        app->Startup(0);
        backend->presents.clear();
        const double cpuBefore = CpuSeconds();
        const Clock::time_point start = Clock::now();
        for (int frame = 0; frame <= Frames && app->RunFrame(); ++frame) {
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = CpuSeconds() - cpuBefore;
        state.SetIterationTime(wall);

        std::vector<double> intervals;
        for (std::size_t i = 1; i < backend->presents.size(); ++i) {
            intervals.push_back(
                std::chrono::duration<double, std::milli>(backend->presents[i] - backend->presents[i - 1])
                    .count());
        }
        double sum = 0;
        std::vector<double> deviations;
        for (double interval : intervals) {
            sum += interval;
            deviations.push_back(std::abs(interval - FrameMs));
        }
        std::sort(deviations.begin(), deviations.end());
        const double mean = sum / static_cast<double>(intervals.size());
        const double p99 = deviations[deviations.size() * 99 / 100];
        state.counters["frames"] = static_cast<double>(intervals.size());
        state.counters["meanIntervalMs"] = mean;
        state.counters["p99DeviationMs"] = p99;
        state.counters["maxDeviationMs"] = deviations.back();
        state.counters["cpuPercentOfOneCore"] = 100.0 * cpu / wall;
        std::printf("title pacing over %zu intervals: mean %.3f ms (target 16.67 +- 0.1), p99 |dev| %.3f ms "
                    "(target < 2), max |dev| %.3f ms, CPU %.1f %% of one core (target < 15)\n",
                    intervals.size(), mean, p99, deviations.back(), 100.0 * cpu / wall);

        app->ClearScenes();
        ShutdownPlatform();
        SafeDelete<AppMain>::GetInstance()(app);
    }
}
BENCHMARK(BM_TitlePacing)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    EnterGameFolder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
