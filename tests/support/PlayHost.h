#pragma once
// The application around one SceneGame, for tests and benchmarks: the select scene's choices are
// plain fields, scene moves are recorded, and a step is one main-loop frame without its pacing. The
// play scene stays the frame's scene after it hands over, so what it does then can be seen.
#include "core/Context.h"
#include "core/SceneSelectAccesser.h"
#include "data/Data.h"
#include "effects/EffectMgr.h"
#include "frame/FrameHost.h"
#include "platform/platform.h"
#include "scenes/SceneGame.h"

#include <cstdint>
#include <vector>

struct SceneMove {
    char kind; // 'p' push, 'o' pop, 'r' return
    int id;
    bool operator==(const SceneMove&) const = default;
};

class PlayHost : public Context, public SceneSelectAccesser, public FrameHost {
public:
    PlayHost() : game(this) {}

    void AddNote(int spawnFrame, int lane, int kind, int holdLength, double speed) {
        data.notes.push_back(ChartNote{spawnFrame, static_cast<std::int8_t>(lane), kind, holdLength, speed});
    }
    void Step() { StepFrame(); }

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
    int GetChartLeadIn(double) override { return 0; }
    int DrawFontText(int, int, const char*, int, int, int) override { return 0; }

    std::int32_t GetBgmHandle() override { return bgm; }
    std::int32_t GetMusicIndex() override { return 0; }
    std::int32_t GetDifficulty() override { return 0; }
    std::int32_t IsDemoPlay() override { return demo; }
    std::int32_t GetDemoMusicIndex() override { return 0; }
    std::int32_t GetDemoDifficulty() override { return 0; }
    std::int32_t GetSpeedIndex() override { return 1; }
    Scene* FrameScene() override { return &game; }
    EffectMgr& FrameEffects() override { return effects; }

    Data data;
    EffectMgr effects;
    SceneGame game;
    int bgm = -1;
    int demo = 0;
    std::vector<SceneMove> moves;
};
