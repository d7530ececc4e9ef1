/*
 * Lets a scene or a part of it run without the application. FakeContext answers the Context
 * accessors with its own members: a test sets data, select, game and leadIn as input, and
 * afterwards reads moves, loader and effects to see what was asked for. No scene is really changed
 * and the loader fills nothing, so a test has to put what it needs into data itself.
 * InstallHeadless supplies the platform beneath and has to run before anything that needs a
 * backend, such as loading images.
 */
#pragma once
// A stand-in for the application object: real Data and a headless platform, while scene moves,
// loader calls, the other scenes' views and registered effects are recorded.
#include "DrawnCalls.h"
#include "TestAssets.h"
#include "TestGame.h"
#include "core/Context.h"
#include "core/SceneGameAccesser.h"
#include "core/SceneSelectAccesser.h"
#include "effects/Effect.h"
#include "effects/EffectRegister.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace menus {

struct FakeGame : SceneGameAccesser {
    explicit FakeGame(const std::vector<ChartNote>& chart) : chart(chart) {}
    // A reference, so notes added later are counted too; the chart must outlive this object.
    const std::vector<ChartNote>& chart;
    std::int32_t counts[5] = {};
    std::int32_t score = 0;
    // Stays -1 until SetLeadIn is called, which shows whether a lead-in was handed over.
    std::int32_t leadIn = -1;
    std::int32_t maxCombo = 0;
    std::int32_t fast = 0;
    std::int32_t slow = 0;
    std::int32_t hits = 0;
    double meanMs = 0.0;
    void SetLeadIn(std::int32_t value) override { leadIn = value; }
    PlayOutcome GetOutcome() override {
        PlayOutcome outcome;
        outcome.notes = static_cast<int>(chart.size());
        std::copy(std::begin(counts), std::end(counts), outcome.counts);
        outcome.score = score;
        outcome.maxCombo = maxCombo;
        outcome.fast = fast;
        outcome.slow = slow;
        outcome.hits = hits;
        outcome.meanOffsetMs = meanMs;
        // Comes last, once the fields above are filled in.
        outcome.Settle();
        return outcome;
    }
};

// Only the song and the difficulty can be chosen; the demo answers stay 0 and the speed index 1.
struct FakeSelect : SceneSelectAccesser {
    std::int32_t musicIndex = 0;
    std::int32_t difficulty = 0;
    std::int32_t GetBgmHandle() override { return 0; }
    std::int32_t GetMusicIndex() override { return musicIndex; }
    std::int32_t GetDifficulty() override { return difficulty; }
    std::int32_t IsDemoPlay() override { return 0; }
    std::int32_t GetDemoMusicIndex() override { return 0; }
    std::int32_t GetDemoDifficulty() override { return 0; }
    std::int32_t GetSpeedIndex() override { return 1; }
};

struct ChartRequest {
    int song;
    int difficulty;
    double speedFactor;
};

// Chart requests are kept in order with their arguments and high score loads are counted; the
// other calls do nothing.
struct FakeLoader : DataLoader {
    std::vector<ChartRequest> charts;
    int highScoreLoads = 0;
    void LoadImages() override {}
    void LoadSounds() override {}
    void LoadSongList() override {}
    void LoadChart(int songIndex, int difficulty, double speedFactor) override {
        charts.push_back({songIndex, difficulty, speedFactor});
    }
    void ClearChart() override {}
    void LoadHighScores() override { ++highScoreLoads; }
};

struct FakeEffects : EffectRegister {
    std::vector<std::unique_ptr<Effect>> effects;
    // Takes ownership, so the effect must come from new and be registered only once. It lives
    // until this object is destroyed.
    void RegisterEffect(Effect* effect) override { effects.emplace_back(effect); }
};

// Each move is kept as text in call order, for example "push 3" or "pop". ApplyOnlineSettings adds
// "online" to the same list, so its place among the moves can be checked.
class FakeContext : public Context {
public:
    void PushScene(int id) override { moves.push_back("push " + std::to_string(id)); }
    void PopScene() override { moves.push_back("pop"); }
    void ChangeScene(int id) override { moves.push_back("change " + std::to_string(id)); }
    void ReturnScene(int id) override { moves.push_back("return " + std::to_string(id)); }
    void ResetScene(int id) override { moves.push_back("reset " + std::to_string(id)); }
    void ClearScenes() override { moves.push_back("clear"); }
    Data* GetData() override { return &data; }
    DataLoader* GetDataLoader() override { return &loader; }
    SceneSelectAccesser* GetSceneSelectAccesser() override { return &select; }
    EffectRegister* GetEffectRegister() override { return &effects; }
    SceneGameAccesser* GetSceneGameAccesser() override { return &game; }
    // Ignores its argument and returns this object's leadIn, which is separate from the one
    // FakeGame records.
    int GetChartLeadIn(double) override { return leadIn; }
    int DrawFontText(int, int, const char*, int, int, int) override { return 0; }
    void ApplyOnlineSettings() override { moves.push_back("online"); }

    Data data;
    FakeLoader loader;
    FakeSelect select;
    // Bound to data.notes, so data has to be declared before it.
    FakeGame game{data.notes};
    FakeEffects effects;
    std::vector<std::string> moves;
    int leadIn = 30;
};

// A fresh headless platform for one test; the Input singleton starts afresh on it.
inline HeadlessBackend& InstallHeadless(unsigned seed = 1) {
    auto backend = std::make_unique<HeadlessBackend>(seed);
    // Taken before the move, which passes on ownership but leaves the object where it is.
    HeadlessBackend& installed = *backend;
    InstallBackend(std::move(backend));
    installed.InitPlatform();
    Input::GetInstance() = Input();
    return installed;
}

} // namespace menus
