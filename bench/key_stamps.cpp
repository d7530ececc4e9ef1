// How late the game stamps a key: presses injected through XTest at known times into the game's window
// on an X server (run under Xvfb), read back as the game stamps them, while a frame loop runs at the
// game's pace. Once with the frame's wait taking events in, as the game waits, and once with a plain
// sleep, which hears keys only at frame edges. Prints each one's lateness: median, 99th percentile
// and worst, and the loop's processor time. Needs DISPLAY; without it, it says so and stops.
#include "core/FrameRate.h"
#include "platform/platform.h"
#include "platform/sdl/SdlBackend.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int Presses = 300;

// Presses F and lets it go again at uneven times, noting when each press was sent.
void SendPresses(std::vector<int>& sent, std::atomic<bool>& done) {
    Display* display = XOpenDisplay(nullptr);
    const KeyCode f = XKeysymToKeycode(display, XK_f);
    // The keys go to the window under the pointer: the game's window is in the middle of the screen.
    const Screen* screen = DefaultScreenOfDisplay(display);
    XTestFakeMotionEvent(display, -1, WidthOfScreen(screen) / 2, HeightOfScreen(screen) / 2, CurrentTime);
    XSync(display, False);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> gap(40, 120);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int i = 0; i < Presses; ++i) {
        XTestFakeKeyEvent(display, f, True, CurrentTime);
        XFlush(display);
        sent.push_back(NowMilliseconds());
        std::this_thread::sleep_for(std::chrono::milliseconds(gap(random) / 2));
        XTestFakeKeyEvent(display, f, False, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    XCloseDisplay(display);
    done = true;
}

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void Measure(bool takingInput) {
    std::vector<int> sent;
    std::vector<int> stamps;
    std::atomic<bool> done{false};
    std::thread sender(SendPresses, std::ref(sent), std::ref(done));
    int last = KeyPressTimeMs(keys::F);
    const int start = NowMilliseconds();
    const double cpuStart = CpuSeconds();
    int frames = 0;
    while (!done) {
        PumpMessages();
        const int stamp = KeyPressTimeMs(keys::F);
        if (stamp != last) {
            stamps.push_back(stamp);
            last = stamp;
        }
        ClearScreen();
        PresentFrame();
        frames += 1;
        const int wait = static_cast<int>(frames * MsPerFrame) - (NowMilliseconds() - start);
        if (wait > 0) {
            takingInput ? WaitForFrame(wait) : Sleep(wait);
        }
    }
    sender.join();
    const double cpu = (CpuSeconds() - cpuStart) / ((NowMilliseconds() - start) / 1000.0);
    if (stamps.size() != sent.size()) {
        std::printf("%-28s %zu presses sent, %zu stamped: no figures\n",
                    takingInput ? "wait taking events in" : "plain sleep", sent.size(), stamps.size());
        return;
    }
    std::vector<int> late;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        late.push_back(stamps[i] - sent[i]);
    }
    std::sort(late.begin(), late.end());
    std::printf("%-28s presses %zu  late (ms): median %d  p99 %d  worst %d  cpu %.1f %% of a core\n",
                takingInput ? "wait taking events in" : "plain sleep", late.size(), late[late.size() / 2],
                late[late.size() * 99 / 100], late.back(), cpu * 100.0);
}

} // namespace

int main() {
    if (std::getenv("DISPLAY") == nullptr) {
        std::printf("bench_key_stamps needs an X server (for example: xvfb-run bench/bench_key_stamps)\n");
        return 0;
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    InstallBackend(std::make_unique<SdlBackend>());
    SetWindowed(1);
    if (InitPlatform() != 0) {
        std::printf("no window could be opened on this display\n");
        return 0;
    }
    Measure(true);
    Measure(false);
    ShutdownPlatform();
    return 0;
}
