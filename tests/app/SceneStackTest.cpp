/*
 * Drives the scene stack of a started game directly through AppMain and compares the scene ids
 * from bottom to top after each operation. Whether a scene was initialised again is read from the
 * screen: the title fades in from black, so the opacity of its cover in the last presented frame
 * tells a fresh title from a waiting one. That check needs a Step after the stack operation, since
 * the cover is taken from presented draws.
 */
#include "app/AppMain.h"
#include "core/Scene.h"
#include "input/Input.h"

#include "TestAssets.h"
#include "TestGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Counted from start-up; one frame more and the cover is fully transparent.
constexpr int titleFadeFrames = 33;

class SceneStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // a game that was not started.
        ASSERT_TRUE(WriteStandInAssets(game.Folder().Path()));
        game.Start();
    }

    // Opacity of the title's black cover in the last presented frame.
    int TitleCover() {
        // The first filled black rectangle counts as the cover. The result -1 means none was
        // drawn, which differs from 0, a cover drawn fully transparent.
        for (const DrawCall& call : game.Backend().PresentedDraws()) {
            if (call.kind == DrawCall::Kind::Rectangle && call.filled && call.color == 0) {
                return call.blendParam;
            }
        }
        return -1;
    }

    // Runs the title into its waiting phase, where the cover is gone.
    void WaitAtTitle() {
        game.Step(titleFadeFrames + 1);
        ASSERT_EQ(TitleCover(), 0);
    }

    mutable TestGame game;
};

TEST_F(SceneStackTest, StartupLeavesOnlyTheTitle) {
    EXPECT_EQ(game.StackIds(), std::vector<int>{SceneIdTitle});
}

TEST_F(SceneStackTest, PushPopChangeResetAndClear) {
    AppMain& app = game.App();
    app.PushScene(SceneIdPause);
    EXPECT_EQ(game.StackIds(), (std::vector<int>{SceneIdTitle, SceneIdPause}));
    // Pins the numeric id of the pause scene and shows that the back of the vector is the top of
    // the stack.
    EXPECT_EQ(game.App().SceneStack().back()->GetSceneId(), 4);
    // SceneIdInputTest is the highest valid id; one above it and anything negative are ignored and
    // leave the stack as it was.
    app.PushScene(SceneIdInputTest + 1);
    app.PushScene(-1);
    EXPECT_EQ(game.StackIds(), (std::vector<int>{SceneIdTitle, SceneIdPause}));
    // ChangeScene replaces just the top scene, while ResetScene below drops the whole stack before
    // pushing.
    app.ChangeScene(SceneIdClear);
    EXPECT_EQ(game.StackIds(), (std::vector<int>{SceneIdTitle, SceneIdClear}));
    app.ResetScene(SceneIdLoading);
    EXPECT_EQ(game.StackIds(), std::vector<int>{SceneIdLoading});
    app.ClearScenes();
    EXPECT_TRUE(game.StackIds().empty());
    app.PopScene();
    EXPECT_TRUE(game.StackIds().empty());
}

TEST_F(SceneStackTest, TheSameSceneCanStandTwice) {
    game.App().PushScene(SceneIdPause);
    game.App().PushScene(SceneIdPause);
    EXPECT_EQ(game.StackIds(), (std::vector<int>{SceneIdTitle, SceneIdPause, SceneIdPause}));
    // Both entries are the same object, so a scene standing twice shares its state between the two
    // positions.
    EXPECT_EQ(game.App().SceneStack()[1], game.App().SceneStack()[2]);
}

TEST_F(SceneStackTest, ReturnSceneToTheTopSceneDoesNothing) {
    WaitAtTitle();
    game.App().ReturnScene(SceneIdTitle);
    game.Step();
    EXPECT_EQ(game.StackIds(), std::vector<int>{SceneIdTitle});
    // A new initialisation would restart the fade, and the cover would be at 247 after this one
    // frame.
    EXPECT_EQ(TitleCover(), 0) << "the title was initialised again";
}

TEST_F(SceneStackTest, ReturnSceneInitialisesEveryUncoveredScene) {
    WaitAtTitle();
    AppMain& app = game.App();
    app.PushScene(SceneIdLoading);
    app.PushScene(SceneIdTitle);
    app.PushScene(SceneIdPause);
    // The walk uncovers the title (initialising it) before popping it again on the way to loading.
    game.App().ReturnScene(SceneIdLoading);
    // From title, loading, title, pause the walk pops pause, then the upper title, and stops at
    // loading.
    EXPECT_EQ(game.StackIds(), (std::vector<int>{SceneIdTitle, SceneIdLoading}));
    EXPECT_TRUE(game.Backend().MessageBoxes().empty());
    // PopScene does not initialise: the title shows the state the walk left it in, fading in anew.
    app.PopScene();
    game.Step();
    // Both title entries are one object, so the lower one was reset by the walk as well. Its first
    // fade frame lowers the cover from 255 to 247; without that initialisation it would still be
    // 0.
    EXPECT_EQ(TitleCover(), 247);
}

TEST_F(SceneStackTest, ReturnSceneToAMissingSceneEmptiesTheStackAndWarns) {
    game.App().PushScene(SceneIdSelect);
    game.App().ReturnScene(SceneIdClear);
    EXPECT_TRUE(game.StackIds().empty());
    ASSERT_EQ(game.Backend().MessageBoxes().size(), 1u);
    EXPECT_EQ(game.Backend().MessageBoxes()[0].text,
              "From AppMain::ReturnScene\n指定されたシーンが見つかりませんでした。");
    EXPECT_EQ(game.Backend().MessageBoxes()[0].caption, "caution");
    const int presented = game.Backend().PresentCount();
    // With nothing left to run, the step reports the end of the loop and presents no further
    // frame.
    EXPECT_FALSE(game.Step());
    EXPECT_EQ(game.Backend().PresentCount(), presented);
}

// Each kind of misuse is one line on stderr the first time, and the stack does what it always did.
TEST_F(SceneStackTest, MisuseIsWrittenToStderrOncePerKind) {
    struct Case {
        const char* kind;
        std::function<void(AppMain&)> misuse;
        const char* line;
    };
    // The order matters, because all cases share one app and each kind is reported once.
    // ChangeScene(-1) pops and then pushes an unknown id: the second case removes the title and
    // repeats the unknown id silently, and the last case, on an empty stack, repeats both kinds
    // silently.
    const Case cases[] = {
        {"unknown id", [](AppMain& app) { app.PushScene(SceneIdInputTest + 1); },
         "scene stack: no scene has the id 9; nothing pushed (said once)\n"},
        {"unknown id by change", [](AppMain& app) { app.ChangeScene(-1); }, ""},
        {"empty pop",
         [](AppMain& app) {
             app.ClearScenes();
             app.PopScene();
         },
         "scene stack: pop of an empty stack ignored (said once)\n"},
        {"empty pop by change", [](AppMain& app) { app.ChangeScene(-1); }, ""},
    };
    for (const Case& c : cases) {
        // Capturing anew for each case ties the output to that one misuse.
        testing::internal::CaptureStderr();
        c.misuse(game.App());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.kind;
    }
    EXPECT_TRUE(game.StackIds().empty());
}

TEST_F(SceneStackTest, ClosingTheWindowEndsTheLoopAndFinalisesTheStack) {
    game.Step(3);
    game.Backend().RequestClose();
    // The close request takes effect in the next step, which returns false and leaves the stack
    // empty.
    EXPECT_FALSE(game.Step());
    EXPECT_TRUE(game.StackIds().empty());
}

TEST_F(SceneStackTest, RenderFrameOnAnEmptyStackFails) {
    game.App().ClearScenes();
    EXPECT_EQ(game.App().RenderFrame(), -1);
}

} // namespace
