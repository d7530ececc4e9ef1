#pragma once
// The application around one SceneGame, for the tools, the tests and the benchmarks: the select
// scene's choices are plain fields, the scene moves the play asks for are recorded, and a frame is the
// main loop's frame with the play scene as its scene.
#include "core/Context.h"
#include "core/SceneSelectAccesser.h"
#include "effects/EffectMgr.h"
#include "frame/FrameHost.h"
#include "gamedata/Data.h"
#include "scenes/game/SceneGame.h"

#include <cstdint>
#include <vector>

struct SceneMove {
    char kind; // 'p' push, 'o' pop, 'r' return
    int id;
    bool operator==(const SceneMove&) const = default;
};

class PlayHost : public Context, public SceneSelectAccesser, public FrameHost {
public:
    PlayHost();

    void AddNote(int spawnFrame, int lane, int kind, int holdLength, double speed);
    // The play scene has left the play: to the select, pause, result or loading scene.
    bool HandedOver() const { return !moves.empty(); }

    void PushScene(int id) override { moves.push_back({'p', id}); }
    void PopScene() override { moves.push_back({'o', 0}); }
    void ChangeScene(int id) override { moves.push_back({'p', id}); }
    void ReturnScene(int id) override { moves.push_back({'r', id}); }
    void ResetScene(int id) override { moves.push_back({'p', id}); }
    void ClearScenes() override { moves.push_back({'o', 0}); }
    Data* GetData() override { return &data; }
    DataLoader* GetDataLoader() override { return &data; }
    SceneSelectAccesser* GetSceneSelectAccesser() override { return this; }
    EffectRegister* GetEffectRegister() override { return &effects; }
    SceneGameAccesser* GetSceneGameAccesser() override { return &game; }
    int GetChartLeadIn(double unused) override;
    int DrawFontText(int x, int y, const char* text, int r, int g, int b) override;

    std::int32_t GetBgmHandle() override { return bgm; }
    std::int32_t GetMusicIndex() override { return musicIndex; }
    std::int32_t GetDifficulty() override { return difficulty; }
    std::int32_t IsDemoPlay() override { return demo; }
    std::int32_t GetDemoMusicIndex() override { return musicIndex; }
    std::int32_t GetDemoDifficulty() override { return difficulty; }
    std::int32_t GetSpeedIndex() override { return 1; }
    // The play scene, also once it has handed over, so that what it does then can be seen.
    Scene* FrameScene() override { return &game; }
    EffectMgr& FrameEffects() override { return effects; }

    Data data;
    EffectMgr effects;
    SceneGame game;
    std::int32_t musicIndex = 0;
    std::int32_t difficulty = 0;
    std::int32_t bgm = -1;
    std::int32_t demo = 0;
    std::vector<SceneMove> moves;
};
