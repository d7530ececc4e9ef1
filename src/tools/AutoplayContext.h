#pragma once
#include "core/Context.h"
#include "core/SceneSelectAccesser.h"
#include "data/Data.h"
#include "data/replay/ReplayDesk.h"
#include "effects/EffectMgr.h"
#include "frame/FrameHost.h"
#include "scenes/SceneGame.h"

// Just enough of the application for the play scene to run a demo play, or a replay, of one chosen
// chart on the headless backend: it stands in for the music select scene and ends the run at the
// hand-over.
class AutoplayContext : public Context, public SceneSelectAccesser, public FrameHost {
public:
    AutoplayContext();
    AutoplayContext(const AutoplayContext&) = delete;
    AutoplayContext& operator=(const AutoplayContext&) = delete;

    Data& GetGameData() { return data; }
    SceneGame& GetGame() { return game; }

    // Runs the play scene from Initialize until it hands over, frame by frame on the main loop's
    // schedule. Data's chart must be loaded. Returns the frames run.
    int Play(int songIndex, int songDifficulty, int bgmHandle);
    // Re-judges the replay that the desk watches: the play scene's updates alone, nothing drawn.
    // Returns the updates run.
    int Rejudge(int songIndex, int songDifficulty);

    void PushScene(int id) override;
    void PopScene() override;
    void ChangeScene(int id) override;
    void ReturnScene(int id) override;
    void ResetScene(int id) override;
    void ClearScenes() override;
    Data* GetData() override { return &data; }
    DataLoader* GetDataLoader() override { return &data; }
    SceneSelectAccesser* GetSceneSelectAccesser() override { return this; }
    EffectRegister* GetEffectRegister() override { return &effects; }
    SceneGameAccesser* GetSceneGameAccesser() override { return &game; }
    int GetChartLeadIn(double unused) override;
    int DrawFontText(int x, int y, const char* text, int r, int g, int b) override;
    ReplayDesk* GetReplayDesk() override { return &replays; }

    std::int32_t GetBgmHandle() override { return bgm; }
    std::int32_t GetMusicIndex() override { return musicIndex; }
    std::int32_t GetDifficulty() override { return difficulty; }
    std::int32_t IsDemoPlay() override { return replays.Watched() != nullptr ? 0 : 1; }
    std::int32_t GetDemoMusicIndex() override { return musicIndex; }
    std::int32_t GetDemoDifficulty() override { return difficulty; }
    std::int32_t GetSpeedIndex() override { return 1; }

private:
    Scene* FrameScene() override;
    EffectMgr& FrameEffects() override { return effects; }

    Data data;
    EffectMgr effects;
    ReplayDesk replays;
    SceneGame game;
    std::int32_t musicIndex;
    std::int32_t difficulty;
    std::int32_t bgm;
    bool handedOver; // the scene left the play: to the select, pause, result or loading scene
};
