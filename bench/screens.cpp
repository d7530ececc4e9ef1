// Photographs the title, the music select and a play through the real SDL renderer, driven by
// scripted keys on a simulated clock, so that two builds can be compared picture by picture.
//   cd game && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=none ../build-check/bench/bench_screens OUTDIR
// writes OUTDIR/title.png, OUTDIR/select.png and OUTDIR/play.png; compare two runs with
// `compare -metric AE`. The game folder's own songs and pictures are used; nothing is written there.
#include "app/AppMain.h"
#include "core/SafeDelete.h"
#include "core/Scene.h"
#include "input/Input.h"
#include "platform/backend.h"
#include "platform/keys/PadMapping.h"
#include "platform/platform.h"
#include "platform/sdl/SdlBackend.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

// Time is the frames' own schedule, sound positions count on it from each start, and chance is
// always the first choice: nothing in a picture depends on the machine's speed.
class ClockedSdl : public SdlBackend {
public:
    void SetKeyDown(int keyCode, bool down) {
        if (down) {
            held.insert(keyCode);
        } else {
            held.erase(keyCode);
        }
    }
    int GetAllKeyStates(unsigned char states[256]) override {
        SdlBackend::GetAllKeyStates(states);
        for (int key : held) {
            states[key] = 1;
        }
        return 0;
    }
    int GetPadState(int selector) override {
        unsigned char states[256] = {};
        for (int key : held) {
            states[key] = 1;
        }
        return (selector & 0x1000) != 0 ? PadBitsFromKeys(states) : 0;
    }
    int NowMilliseconds() override { return now; }
    void Sleep(int milliseconds) override { now += std::max(milliseconds, 0); }
    int RandomUpTo(int) override { return 0; }
    int StartSound(int sound, int playType, int fromTop) override {
        if (fromTop != 0 || started.count(sound) == 0) {
            started[sound] = now;
        }
        return SdlBackend::StartSound(sound, playType, fromTop);
    }
    int SoundPositionMs(int sound) override {
        const auto found = started.find(sound);
        return found == started.end() ? 0 : now - found->second;
    }

private:
    std::set<int> held;
    std::map<int, int> started;
    int now = 0;
};

class Run {
public:
    explicit Run(ClockedSdl& sdl) : backend(sdl), app(new AppMain()) { app->Startup(0); }
    ~Run() {
        app->ClearScenes();
        ShutdownPlatform();
        SafeDelete<AppMain>::GetInstance()(app);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    int Top() const { return app->SceneStack().empty() ? -1 : app->SceneStack().back()->GetSceneId(); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            app->RunFrame();
        }
    }
    void Press(int key) {
        backend.SetKeyDown(key, true);
        Step(1);
        backend.SetKeyDown(key, false);
        Step(1);
    }
    bool PressUntilTop(int key, int id) {
        for (int i = 0; i < 300 && Top() != id; ++i) {
            Press(key);
        }
        return Top() == id;
    }
    bool StepUntilTop(int id) {
        for (int i = 0; i < 600 && Top() != id; ++i) {
            Step(1);
        }
        return Top() == id;
    }
    bool Save(const std::string& path) {
        const bool saved = backend.SaveScreenshot(path);
        std::printf("%s %s\n", saved ? "wrote" : "could not write", path.c_str());
        return saved;
    }

private:
    ClockedSdl& backend;
    AppMain* app;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_screens OUTDIR (run in a game folder)\n");
        return 2;
    }
    const std::string out = argv[1];
    auto owned = std::make_unique<ClockedSdl>();
    ClockedSdl& backend = *owned;
    InstallBackend(std::move(owned));
    Input::GetInstance() = Input();
    bool ok = true;
    {
        Run run(backend);
        run.Step(150);
        ok = run.Save(out + "/title.png") && ok;
        ok = ok && run.PressUntilTop(KeyZ, SceneIdSelect);
        run.Step(200);
        ok = ok && run.Save(out + "/select.png");
        run.Press(KeyZ);
        run.Press(KeyZ);
        ok = ok && run.StepUntilTop(SceneIdGame);
        run.Step(31 + 161 + 1200);
        ok = ok && run.Save(out + "/play.png");
    }
    InstallBackend(nullptr);
    return ok ? 0 : 1;
}
