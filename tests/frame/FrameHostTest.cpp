/*
 * Checks the order of work within a frame, scene changes during an update, and the waiting between
 * frames. Host supplies the scene, effects and overlay through the overridden hooks. Scene and
 * effect note their updates in one shared log and draw their names as text, so the log gives the
 * update order and the presented texts give the draw order.
 */
#include "frame/FrameHost.h"

#include "DrawnCalls.h"
#include "core/Scene.h"
#include "effects/Effect.h"
#include "effects/EffectMgr.h"
#include "platform/backend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Notes its updates in the shared log and draws its name as text.
class LoggingScene : public Scene {
public:
    LoggingScene(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void Initialize() override {}
    void Finalize() override {}
    void Update() override {
        log.push_back(name + " update");
        if (onUpdate) {
            onUpdate();
        }
    }
    void Draw() override { DrawTextAt(0, 0, name.c_str(), 0, 0); }
    int GetSceneId() override { return SceneIdTitle; }

    // Lets a test change the host's scene in the middle of an update; left empty, it is skipped.
    std::function<void()> onUpdate;

private:
    std::string name;
    std::vector<std::string>& log;
};

class LoggingEffect : public Effect {
public:
    explicit LoggingEffect(std::vector<std::string>& log) : log(log) {}
    int Update() override {
        log.push_back("effect update");
        // 0 keeps the effect registered, so it takes part in every frame of a test.
        return 0;
    }
    void Draw() override { DrawTextAt(0, 0, "effect", 0, 0); }

private:
    std::vector<std::string>& log;
};

class Host : public FrameHost {
public:
    Scene* current = nullptr;
    EffectMgr effects;

private:
    // Null stands for having no scene, which makes the host's frame calls return false.
    Scene* FrameScene() override { return current; }
    EffectMgr& FrameEffects() override { return effects; }
    void DrawOverlay() override { DrawTextAt(0, 0, "overlay", 0, 0); }
};

class FrameHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<HeadlessBackend>();
        backend = owned.get();
        InstallBackend(std::move(owned));
        host.effects.RegisterEffect(new LoggingEffect(log));
        host.current = &first;
    }
    void TearDown() override { InstallBackend(nullptr); }

    // The texts of the last presented frame with the filter each was drawn with.
    std::vector<std::pair<std::string, int>> Presented() const {
        std::vector<std::pair<std::string, int>> texts;
        for (const DrawCall& call : menus::DrawsOf(backend->PresentedDraws(), DrawCall::Kind::Text)) {
            texts.emplace_back(call.text, call.filterMode);
        }
        return texts;
    }

    HeadlessBackend* backend = nullptr;
    // Declared before the scenes and the host, whose objects hold references to it, so it is
    // destroyed after them.
    std::vector<std::string> log;
    LoggingScene first{"first", log};
    LoggingScene second{"second", log};
    Host host;
};

TEST_F(FrameHostTest, AFrameUpdatesThenDrawsSceneEffectsAndOverlayInThatOrder) {
    ASSERT_TRUE(host.StepFrame());
    EXPECT_EQ(log, (std::vector<std::string>{"first update", "effect update"}));
    // Bilinear filtering must cover the effects alone and be back to nearest before the overlay is
    // drawn.
    const std::vector<std::pair<std::string, int>> expected{
        {"first", FilterNearest}, {"effect", FilterBilinear}, {"overlay", FilterNearest}};
    EXPECT_EQ(Presented(), expected);
}

TEST_F(FrameHostTest, TheSceneAnUpdateMovesToIsTheOneDrawn) {
    // The host has to ask for the scene again after the update; a pointer kept from the start of
    // the frame would draw "first".
    first.onUpdate = [&] { host.current = &second; };
    ASSERT_TRUE(host.StepFrame());
    EXPECT_EQ(Presented().front().first, "second");
    ASSERT_TRUE(host.StepFrame());
    // Entries 0 and 1 are the first frame's scene and effect updates, so index 2 opens the second
    // frame.
    EXPECT_EQ(log.at(2), "second update");
}

TEST_F(FrameHostTest, WithoutASceneNothingIsPresentedOrWaitedFor) {
    struct Case {
        const char* what;
        bool leaveInUpdate; // false: no scene from the start
    };
    for (const Case& c : {Case{"none from the start", false}, Case{"left during the update", true}}) {
        host.current = c.leaveInUpdate ? &first : nullptr;
        first.onUpdate = [&] { host.current = nullptr; };
        const std::size_t presentedBefore = backend->PresentedDraws().size();
        EXPECT_FALSE(host.PacedFrame()) << c.what;
        EXPECT_EQ(backend->PresentedDraws().size(), presentedBefore) << c.what;
        EXPECT_TRUE(backend->Sleeps().empty()) << c.what;
    }
    // Both entries come from the second case: effects still update after the scene has left, while
    // a frame that starts without a scene updates nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"first update", "effect update"}));
}

TEST_F(FrameHostTest, OnlyThePacedFrameWaitsAndItKeepsTheSixtyFrameSchedule) {
    const int start = backend->NowMilliseconds();
    host.StepFrame();
    EXPECT_TRUE(backend->Sleeps().empty());
    // Supplies the wait that StepFrame left out, completing frame 1 of the schedule.
    host.PaceFrame();
    for (int k = 2; k <= 60; ++k) {
        host.PacedFrame();
    }
    std::vector<int> expected;
    for (int k = 1; k <= 60; ++k) {
        // Each deadline is k * 1000 / 60 rounded down from the start, giving 16, 33, 50 and so
        // waits of 16, 17, 17. The differences add up to exactly 1000 ms, where sixty fixed waits
        // of 16 would give only 960.
        expected.push_back(k * 1000 / 60 - (k - 1) * 1000 / 60);
    }
    EXPECT_EQ(backend->Sleeps(), expected);
    // Holds because sleeping moves the backend's clock forward and the frames themselves take no
    // time on it.
    EXPECT_EQ(backend->NowMilliseconds() - start, 1000);
}

} // namespace
