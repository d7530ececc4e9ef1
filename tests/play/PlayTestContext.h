#pragma once
// A stand-in for the application around one SceneGame: the select scene's choices are plain fields,
// scene moves are recorded, and every image the play screen uses gets a handle of its own.
#include "app/Context.h"
#include "app/SceneSelectAccesser.h"
#include "data/Data.h"
#include "effects/EffectMgr.h"
#include "input/Input.h"
#include "platform/headless/HeadlessBackend.h"
#include "play/SceneGame.h"

#include <string>
#include <utility>
#include <vector>

constexpr int LaneKeys[LaneCount] = {KeyF, KeyJ, KeyD, KeyK};
constexpr int OpeningAndReadyFrames = 31 + 161;

struct SceneMove {
    char kind; // 'p' push, 'o' pop, 'r' return
    int id;
    bool operator==(const SceneMove&) const = default;
};

class PlayTestContext : public Context, public SceneSelectAccesser {
public:
    PlayTestContext();

    HeadlessBackend& Backend() { return *backend; }

    void AddSong(double lengthSeconds);
    void AddNote(int spawnFrame, int lane, int kind, int holdLength, double speed);
    int LoadMusic(); // a 12-second music file

    // One frame of the main loop: scene update, effects update, scene draw, effects draw, present.
    void Frame();
    void Frames(int count);
    // Initialize with the given lead-in and run the opening and ready phases.
    void StartPlay(int leadIn);
    // Frame() with a lane key down during it (and released afterwards).
    void PressFrame(int lane);
    const std::vector<DrawCall>& Drawn() { return backend->PresentedDraws(); }
    int Starts(int sound) const; // StartSound calls of that handle so far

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

    HeadlessBackend* backend;
    Data data;
    EffectMgr effects;
    SceneGame game;
    int bgm = -1;
    int demo = 0;
    std::vector<SceneMove> moves;

private:
    long long frames = 0;
    long long elapsedMs = 0;
};
