// Screenshots of the title, the select screen, the speed menu, a play with every judgement, the pause
// menu, the result, the options and the calibration, then a practice set-up, the online board and a
// practice's result, taken with the real SDL backend on a clock that advances
// 1000/60 ms per frame, so that two runs (two builds, two renderers) draw the same frames and can be compared
// pixel by pixel. Run it in a game folder:
//   cd game && ../build-check/bench/bench_screens OUTDIR
// Keys are scripted; music positions follow the same clock; the random numbers have a fixed seed;
// sounds decoded in the background are ready by the next frame.
#include "ScriptedSdl.h"
#include "app/AppMain.h"
#include "core/SafeDelete.h"
#include "core/Scene.h"
#include "platform/platform.h"
#include "scenes/menus/SceneCalibration.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int KeyEscape = keys::Escape;
constexpr int KeyTab = keys::Tab;
constexpr int KeyZ = keys::Z;
constexpr int KeyX = keys::X;
constexpr int KeyC = keys::C;
constexpr int KeyDown = keys::Down;
constexpr int KeyUp = keys::Up;
constexpr int KeyLeft = keys::Left;
constexpr int KeyRight = keys::Right;
constexpr int KeyPageDown = keys::PageDown;
constexpr int KeyP = keys::P;
constexpr int KeyL = keys::L;
constexpr int LaneKeys[] = {0x21, 0x24, 0x20, 0x25}; // F J D K
constexpr int TapEvery = 9; // frames between scripted lane taps: a fixed mix of early, late and missed

class SteadyClockSdl : public menus::ScriptedSdl {
public:
    int NowMilliseconds() override { return static_cast<int>(ticks * 1000 / 60); }
    void Sleep(int) override {}
    int RandomUpTo(int max) override {
        return max <= 0 ? 0 : std::uniform_int_distribution<int>(0, max)(seeded);
    }
    int StartSound(int sound, int playType, int fromTop) override {
        if (fromTop != 0 || started.count(sound) == 0) {
            started[sound] = NowMilliseconds();
        }
        return ScriptedSdl::StartSound(sound, playType, fromTop);
    }
    int SoundPositionMs(int sound) override {
        const auto it = started.find(sound);
        return it == started.end() ? ScriptedSdl::SoundPositionMs(sound) : NowMilliseconds() - it->second;
    }
    void Tick() { ++ticks; }

private:
    long ticks = 0;
    std::mt19937 seeded{12345};
    std::map<int, int> started;
};

class Script {
public:
    Script(SteadyClockSdl& backend, AppMain& app, std::filesystem::path folder)
        : backend(backend), app(app), folder(std::move(folder)) {}

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            app.RunFrame();
            backend.Tick();
            // Background loads end before the next frame, as on an endlessly fast machine: the
            // frames must not depend on how fast this one decodes.
            while (backend.PendingAsyncLoads() > 0) {
                SDL_Delay(1);
            }
        }
    }
    void Press(int key) {
        backend.SetKeyDown(key, true);
        Step();
        backend.SetKeyDown(key, false);
        Step();
    }
    // Steps while tapping the lanes in turn, one every period frames, whatever the notes do.
    void Tap(int frames, int period) {
        for (int i = 0; i < frames; ++i) {
            const int key = LaneKeys[(taps / period) % 4];
            backend.SetKeyDown(key, taps % period == 0);
            ++taps;
            Step();
            backend.SetKeyDown(key, false);
        }
    }
    int Top() const { return app.SceneStack().empty() ? -1 : app.SceneStack().back()->GetSceneId(); }
    bool StepUntilTop(int id, int limit) {
        for (int i = 0; i < limit && Top() != id; ++i) {
            Step();
        }
        return Top() == id;
    }
    bool Save(const std::string& name) {
        const bool saved = backend.SaveScreenshot((folder / name).string());
        std::printf("%s %s\n", name.c_str(), saved ? "saved" : "NOT SAVED");
        return saved;
    }

private:
    SteadyClockSdl& backend;
    AppMain& app;
    std::filesystem::path folder;
    long taps = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_screens OUTDIR   (run in a game folder)\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(folder);
    auto owned = std::make_unique<SteadyClockSdl>();
    SteadyClockSdl& backend = *owned;
    InstallBackend(std::move(owned));
    AppMain* app = new AppMain();
    app->Startup(0);
    Script script(backend, *app, folder);
    script.Step(90);
    script.Save("title.png");
    for (int i = 0; i < 300 && script.Top() != SceneIdSelect; ++i) {
        script.Press(KeyZ);
    }
    script.Step(200);
    script.Save("select.png");
    script.Press(KeyDown);
    script.Step(40);
    script.Save("select-turned.png");
    script.Press(KeyZ);
    script.Step(20);
    script.Save("speed.png");
    script.Press(KeyZ);
    const bool playing = script.StepUntilTop(SceneIdGame, 400);
    script.Tap(400, TapEvery);
    script.Save("play.png");
    script.Tap(900, TapEvery);
    script.Save("play-later.png");
    script.Press(KeyEscape);
    script.Save("pause.png");
    script.Press(KeyZ); // back to the game
    for (int i = 0; i < 30000 && script.Top() == SceneIdGame; i += 100) {
        script.Tap(100, TapEvery);
    }
    script.Step(300);
    script.Save("result.png");
    script.Press(KeyZ);
    script.StepUntilTop(SceneIdSelect, 600);
    script.Step(100);
    script.Press(KeyTab);
    script.Step(40);
    script.Save("options.png");
    script.Press(KeyX);
    script.Step(20);
    script.Press(KeyC);
    // Sixteen presses, one on every click of the metronome (a click each 30 frames).
    script.Step(SceneCalibration::ClickStartFrame + 2);
    for (int press = 0; press < 16; ++press) {
        script.Press(LaneKeys[0]);
        script.Step(28);
    }
    script.Step(10);
    script.Save("calibration.png");
    // What the extras add over one another: a practice set-up along the select screen's top, the
    // online board (with ONLINE=1) and the practice's result with its keys.
    script.Press(KeyX);
    script.StepUntilTop(SceneIdSelect, 600);
    script.Step(100);
    script.Press(KeyZ);
    script.Press(KeyP);
    script.Press(KeyLeft); // rate 0.95
    script.Press(KeyDown);
    for (int tenth = 0; tenth < 8; ++tenth) {
        script.Press(KeyPageDown); // from eight tenths of the song on
    }
    for (int row = 0; row < 3; ++row) {
        script.Press(KeyDown);
    }
    script.Press(KeyRight); // MIRROR
    script.Step(10);
    script.Save("practice.png");
    script.Press(KeyX);
    script.Press(KeyX);
    script.Step(40);
    script.Save("select-practice.png");
    script.Press(KeyL);
    script.Step(60);
    script.Save("select-board.png");
    script.Press(KeyL);
    script.Step(20);
    script.Press(KeyZ);
    script.Press(KeyZ);
    const bool practised = script.StepUntilTop(SceneIdGame, 600);
    for (int i = 0; i < 30000 && script.Top() == SceneIdGame; i += 100) {
        script.Tap(100, TapEvery);
    }
    script.Step(300);
    script.Save("result-practice.png");
    app->ClearScenes();
    ShutdownPlatform();
    SafeDelete<AppMain>::GetInstance()(app);
    return playing && practised ? 0 : 1;
}
