#pragma once
#include "core/Context.h"
#include "frame/FrameHost.h"

#include <array>
#include <deque>
#include <memory>

class EffectMgr;
class Scene;
class SceneTitle;
class SceneSelect;
class SceneGame;
class SceneLoading;
class ScenePause;
class SceneClear;
class SceneCalibration;
class SceneOptions;
class SceneInputTest;
class ReplayDesk;
class OnlineService;

// The application object: owns the data, the effects and the six scenes, runs the scene stack and the
// main loop. Only the top scene of the stack updates and draws.
class AppMain : public Context, public FrameHost {
public:
    AppMain();
    ~AppMain();
    AppMain(const AppMain&) = delete;
    AppMain& operator=(const AppMain&) = delete;

    // Reads system.ini, sets the platform up, loads the data and pushes the title. The result of
    // SetTextStyle, which nobody reads.
    int Startup(int instance);
    // The main loop: frames until the window closes or the scene stack is empty.
    void Run();
    // One pass of the main loop; false when the loop ends (the remaining scenes are then finalised).
    bool RunFrame();
    // The drawing half of a frame; -1 when the stack is empty.
    int RenderFrame();

    // Bottom first, top last; for inspection.
    const std::deque<Scene*>& SceneStack() const { return sceneStack; }

    void PushScene(int id) override;
    void PopScene() override;
    void ChangeScene(int id) override;
    void ReturnScene(int id) override;
    void ResetScene(int id) override;
    void ClearScenes() override;
    Data* GetData() override;
    DataLoader* GetDataLoader() override;
    SceneSelectAccesser* GetSceneSelectAccesser() override;
    EffectRegister* GetEffectRegister() override;
    SceneGameAccesser* GetSceneGameAccesser() override;
    int GetChartLeadIn(double unused) override;
    int DrawFontText(int x, int y, const char* text, int r, int g, int b) override;
    ReplayDesk* GetReplayDesk() override { return replays; }
    OnlineService* GetOnline() override { return online.get(); }
    void ApplyOnlineSettings() override;

private:
    Scene* SceneById(int id);
    Scene* FrameScene() override;
    EffectMgr& FrameEffects() override { return *effects; }
    void DrawOverlay() override;
    void BeginFrame() override;
    // What the scenes asked of the stack that it cannot do; each kind is written to stderr the first
    // time only, and the stack goes on as if nothing was asked. (A return to a missing scene has its
    // message box.)
    enum class StackMisuse { UnknownId, EmptyPop, Count };
    void ReportMisuse(StackMisuse kind, int id);
    // Alt+Enter or F11, on any screen: desktop full screen and back to the window, saved at once.
    void CheckFullScreenKeys();

    Data* data = nullptr;
    EffectMgr* effects = nullptr;
    std::deque<Scene*> sceneStack;
    SceneTitle* title = nullptr;
    SceneSelect* select = nullptr;
    SceneGame* game = nullptr;
    SceneLoading* loading = nullptr;
    ScenePause* pause = nullptr;
    SceneClear* clear = nullptr;
    SceneCalibration* calibration = nullptr;
    SceneOptions* options = nullptr;
    SceneInputTest* inputTest = nullptr;
    ReplayDesk* replays = nullptr;
    std::unique_ptr<OnlineService> online; // only with ONLINE=1
    bool fullScreenKeysDown = false;
    int windowedStyle = 3; // the window style that leaving full screen returns to
    std::array<bool, static_cast<int>(StackMisuse::Count)> misuseReported{};
};
