// Previews on the real SDL backend (offscreen video, dummy sound unless the environment says
// otherwise), loaded as the select screen loads them while the wheel turns: eight songs passed one
// every 18 frames, each preview loaded in the background and released when the wheel moves on.
// Reports the resident memory (now and peak) after the first preview has arrived, the time from the
// wheel's stop to the last preview's arrival, and the time the platform takes to shut down with
// decodes still queued. Targets: at most 120 MB resident with the largest preview the game accepts,
// loading within 3 s after any wheel sequence, quitting at once.
//   bench_preview_load [PREVIEW.ogg]
// Without a file, a 3-minute 192 kHz stereo preview is made (a few seconds of encoding); the issue's
// case is a 20-minute one: sox -n -r 192000 -c 2 big.ogg synth 1194 pinknoise vol 0.2
#include "core/settings/SystemIni.h"
#include "platform/platform.h"
#include "platform/sdl/SdlBackend.h"

#include "TestAssets.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int Songs = 8;
constexpr int PreviewSeconds = 60; // as the select screen asks
constexpr int FramesPerStep = 18;

// VmRSS or VmHWM of this process in MB.
double StatusMb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::atof(line.c_str() + key.size() + 1) / 1024.0;
        }
    }
    return -1.0;
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Preview {
    int sound = 0;
    int buffer = 0;
};

Preview Load(int song) {
    const std::string path = "dat/intro/S" + std::to_string(song) + ".ogg";
    SetAsyncLoading(1);
    SetLoadSeconds(PreviewSeconds);
    Preview preview{LoadSound(path.c_str(), 3, 0), LoadSampleBuffer(path.c_str())};
    SetLoadSeconds(0);
    SetAsyncLoading(0);
    return preview;
}

void Release(const Preview& preview) {
    DeleteSound(preview.sound);
    DeleteSampleBuffer(preview.buffer);
}

// Frames until every background load has arrived, in seconds.
double WaitForLoads() {
    const auto start = std::chrono::steady_clock::now();
    while (PendingAsyncLoads() > 0) {
        PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return Since(start);
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path folder =
        fs::temp_directory_path() / ("zelvonia-bench-preview-" + std::to_string(getpid()));
    fs::create_directories(folder / "dat" / "intro");
    const fs::path source = argc > 1 ? fs::absolute(argv[1]) : folder / "made.ogg";
    if (argc <= 1 && !WriteTestOgg(source.string(), 180000, 192000, 2, 440.0, 0.3)) {
        std::fprintf(stderr, "cannot make the preview\n");
        return 1;
    }
    for (int song = 0; song < Songs; ++song) {
        fs::create_symlink(source, folder / "dat" / "intro" / ("S" + std::to_string(song) + ".ogg"));
    }
    fs::current_path(folder);
    InstallBackend(std::make_unique<SdlBackend>());
    SetRenderer(RendererSetting().c_str());
    InitPlatform();
    std::printf("preview: %s (%.1f MB)\n", source.c_str(), static_cast<double>(fs::file_size(source)) / 1e6);
    std::printf("resident before any preview: %.1f MB\n", StatusMb("VmRSS"));

    Preview current = Load(0);
    const double first = WaitForLoads();
    std::printf("first preview: %.2f s to load, resident %.1f MB, peak %.1f MB\n", first, StatusMb("VmRSS"),
                StatusMb("VmHWM"));

    // The wheel passes the other songs, one step every 18 frames, and stops on the last.
    for (int song = 1; song < Songs; ++song) {
        Release(current);
        current = Load(song);
        for (int frame = 0; frame < FramesPerStep; ++frame) {
            PumpMessages();
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
    }
    const double afterWheel = WaitForLoads();
    std::printf("after %d quick wheel steps: %.2f s until the last preview arrived; resident %.1f MB, "
                "peak %.1f MB\n",
                Songs - 1, afterWheel, StatusMb("VmRSS"), StatusMb("VmHWM"));

    // Quitting while previews are still queued.
    for (int song = 0; song < Songs; ++song) {
        Release(current);
        current = Load(song);
    }
    const auto quit = std::chrono::steady_clock::now();
    ShutdownPlatform();
    std::printf("shutdown with decodes queued: %.2f s\n", Since(quit));
    InstallBackend(nullptr);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
