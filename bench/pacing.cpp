// Frame pacing and processor use of the real game at the title screen on the SDL backend (offscreen
// video, software renderer, dummy audio), over 600 frames. Targets: mean frame interval 16.67 ms
// +- 0.1, 99th percentile of |interval - 16.67 ms| below 2 ms, below 15 % of one core. Uses the
// generated content from <build>/dat (or the folder named by ZELVONIA_DAT) when it exists.
// BM_PlayPacing/0 and /1 do the same for 600 frames of a play (8 notes a second) without and with
// its replay being recorded: recording must cost no frame time. /2 is a practice play of the same chart
// at rate 0.75 with MIRROR, HIDDEN and SUDDEN: practice must cost no frame time either.
#include "app/AppMain.h"
#include "core/SafeDelete.h"
#include "core/settings/SystemIni.h"
#include "data/replay/ReplayDesk.h"
#include "input/Input.h"
#include "platform/platform.h"
#include "platform/sdl/SdlBackend.h"
#include "tools/PlayHost.h"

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

struct Pacing {
    double mean;
    double p99;
    double max;
};

Pacing Measure(const std::vector<Clock::time_point>& presents) {
    std::vector<double> deviations;
    double sum = 0;
    for (std::size_t i = 1; i < presents.size(); ++i) {
        const double interval =
            std::chrono::duration<double, std::milli>(presents[i] - presents[i - 1]).count();
        sum += interval;
        deviations.push_back(std::abs(interval - FrameMs));
    }
    std::sort(deviations.begin(), deviations.end());
    return {sum / static_cast<double>(deviations.size()), deviations[deviations.size() * 99 / 100],
            deviations.back()};
}

void Report(benchmark::State& state, const char* what, const Pacing& pacing, double cpu, double wall,
            std::size_t frames) {
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["meanIntervalMs"] = pacing.mean;
    state.counters["p99DeviationMs"] = pacing.p99;
    state.counters["maxDeviationMs"] = pacing.max;
    state.counters["cpuPercentOfOneCore"] = 100.0 * cpu / wall;
    std::printf("%s pacing over %zu intervals: mean %.3f ms (target 16.67 +- 0.1), p99 |dev| %.3f ms "
                "(target < 2), max |dev| %.3f ms, CPU %.1f %% of one core\n",
                what, frames, pacing.mean, pacing.p99, pacing.max, 100.0 * cpu / wall);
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
        Report(state, "title", Measure(backend->presents), cpu, wall, backend->presents.size() - 1);

        app->ClearScenes();
        ShutdownPlatform();
        SafeDelete<AppMain>::GetInstance()(app);
    }
}
BENCHMARK(BM_TitlePacing)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The play scene alone, with a replay desk that records it or without one.
class PacedPlay : public PlayHost {
public:
    explicit PacedPlay(bool recording) : recording(recording) {}
    ReplayDesk* GetReplayDesk() override { return recording ? &desk : nullptr; }

private:
    ReplayDesk desk;
    bool recording;
};

void BM_PlayPacing(benchmark::State& state) {
    constexpr int OpeningAndReady = 31 + 161;
    for (auto _ : state) {
        auto owned = std::make_unique<TimedSdlBackend>();
        TimedSdlBackend* backend = owned.get();
        InstallBackend(std::move(owned));
        SetWindowed(1);
        SetRenderer(RendererSetting().c_str());
        InitPlatform();
        SelectBackBuffer(BackBuffer);
        Input::GetInstance() = Input();
        PacedPlay play(state.range(0) == 1);
        play.data.LoadImages();
        play.data.songs.assign(1, SongInfo{});
        play.data.songs[0].lengthSeconds = 60.0;
        for (int frame = 0, i = 0; frame < 3000; frame += 8, ++i) {
            play.AddNote(frame, i % 4, i % 10 == 9 ? 1 : 0, i % 10 == 9 ? 24 : 0, 6.0);
        }
        if (state.range(0) == 2) {
            Practice practice;
            practice.ratePercent = 75;
            practice.mirror = practice.hidden = practice.sudden = true;
            play.data.ApplyPractice(0, practice);
        }
        play.game.SetLeadIn(state.range(0) == 2 ? play.data.practicePlan.leadIn : 0);
        play.game.Initialize();
        for (int frame = 0; frame < OpeningAndReady; ++frame) {
            play.PacedFrame();
        }
        backend->presents.clear();
        const double cpuBefore = CpuSeconds();
        const Clock::time_point start = Clock::now();
        for (int frame = 0; frame <= Frames; ++frame) {
            play.PacedFrame();
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = CpuSeconds() - cpuBefore;
        state.SetIterationTime(wall);
        static constexpr const char* Names[] = {"play, not recorded", "play, recorded", "practice play"};
        Report(state, Names[state.range(0)], Measure(backend->presents), cpu, wall,
               backend->presents.size() - 1);
        ShutdownPlatform();
    }
}
BENCHMARK(BM_PlayPacing)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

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
