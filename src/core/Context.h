#pragma once

class Data;
class DataLoader;
class SceneSelectAccesser;
class SceneGameAccesser;
class EffectRegister;
class ReplayDesk;
class OnlineService;

// What scenes, notes and the spectrum see of the application object.
class Context {
public:
    virtual void PushScene(int id) = 0;
    virtual void PopScene() = 0;
    virtual void ChangeScene(int id) = 0;
    virtual void ReturnScene(int id) = 0;
    virtual void ResetScene(int id) = 0;
    virtual void ClearScenes() = 0;
    virtual Data* GetData() = 0;
    virtual DataLoader* GetDataLoader() = 0;
    virtual SceneSelectAccesser* GetSceneSelectAccesser() = 0;
    virtual EffectRegister* GetEffectRegister() = 0;
    virtual SceneGameAccesser* GetSceneGameAccesser() = 0;
    virtual int GetChartLeadIn(double unused) = 0; // frames before the loaded chart's music starts
    virtual int DrawFontText(int x, int y, const char* text, int r, int g, int b) = 0;
    // Replays recorded, watched and judged; none where nothing records or watches them.
    virtual ReplayDesk* GetReplayDesk() { return nullptr; }
    // The score server's link; none unless ONLINE=1.
    virtual OnlineService* GetOnline() { return nullptr; }
    // Starts, restarts or stops that link after the options changed ONLINE, SERVER or PLAYER_NAME.
    virtual void ApplyOnlineSettings() {}

protected:
    ~Context() = default;
};
