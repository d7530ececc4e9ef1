#include "scenes/ScenePause.h"

#include "FakeContext.h"

#include <gtest/gtest.h>

namespace {

constexpr int KeyDown = 0xD0;
constexpr int KeyUp = 0xC8;

// Made once for the suite because the assets are only read by the tests. It must exist before the
// first SetUp loads images and sounds, and is deleted after the last test.
TempGameFolder* folder = nullptr;

class ScenePauseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempGameFolder();
        WriteStandInAssets(folder->Path());
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override {
        backend = &menus::InstallHeadless();
        context.data.LoadImages();
        context.data.LoadSounds();
        scene.Initialize();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            scene.Update();
            backend->AdvanceMs(16);
        }
    }
    // Costs two updates: one with all the keys down together, one with them up. Without the
    // second, tapping the same key twice would look like one long press.
    void Tap(std::initializer_list<int> keys) {
        for (int key : keys) {
            backend->SetKeyDown(key, true);
        }
        Step();
        for (int key : keys) {
            backend->SetKeyDown(key, false);
        }
        Step(); // lets the release be seen
    }
    // Opacity of each item picture and the caption text, as drawn now.
    std::vector<int> ItemAlphas() {
        backend->ClearScreen();
        scene.Draw();
        std::vector<int> alphas;
        // The result follows drawing order, and an item that is not drawn leaves the list shorter,
        // which also fails the comparison.
        for (const DrawCall& call : backend->Draws()) {
            for (int i = 0; i < 3; ++i) {
                if (call.image == context.data.imgPause[i]) {
                    alphas.push_back(call.blendParam);
                }
            }
        }
        return alphas;
    }
    std::string Caption() {
        backend->ClearScreen();
        scene.Draw();
        for (const DrawCall& call : backend->Draws()) {
            // The caption is recognised by its height on the screen alone, so moving it in the
            // scene means changing 380 here.
            if (call.kind == DrawCall::Kind::Text && call.y == 380) {
                return call.text;
            }
        }
        return "";
    }
    int CoverAlpha() {
        backend->ClearScreen();
        scene.Draw();
        // The last rectangle drawn is taken as the cover, since it has to lie over any other
        // boxes; -1 means there was none.
        const std::vector<DrawCall> boxes = menus::DrawsOf(backend->Draws(), DrawCall::Kind::Rectangle);
        return boxes.empty() ? -1 : boxes.back().blendParam;
    }

    HeadlessBackend* backend = nullptr;
    menus::FakeContext context;
    ScenePause scene{&context};
};

TEST_F(ScenePauseTest, CursorWrapsBothWaysAndTheSelectedItemIsOpaque) {
    EXPECT_EQ(ItemAlphas(), (std::vector<int>{255, 100, 100}));
    EXPECT_EQ(Caption(), "ゲームに戻る");
    // From item 0 Up goes to item 2; the two Down presses below then go to 0 and on to 1.
    Tap({KeyUp});
    EXPECT_EQ(ItemAlphas(), (std::vector<int>{100, 100, 255}));
    EXPECT_EQ(Caption(), "曲選択に戻る");
    Tap({KeyDown});
    Tap({KeyDown});
    EXPECT_EQ(ItemAlphas(), (std::vector<int>{100, 255, 100}));
    EXPECT_EQ(Caption(), "最初から");
    // Looks at the draws left by the Caption call just above, so that call has to come first.
    EXPECT_NE(menus::FindText(backend->Draws(), "- PAUSE -"), nullptr);
    EXPECT_TRUE(context.moves.empty());
    EXPECT_EQ(scene.GetSceneId(), 4);
}

TEST_F(ScenePauseTest, DescriptionsInEnglish) {
    context.data.settings.language = Language::English;
    EXPECT_EQ(Caption(), "Back to the game");
    Tap({KeyDown});
    EXPECT_EQ(Caption(), "Restart");
    Tap({KeyDown});
    EXPECT_EQ(Caption(), "Back to music select");
}

TEST_F(ScenePauseTest, ResumeChoices) {
    const struct {
        std::vector<int> keys;
        std::vector<std::string> moves;
    } table[] = {
        {{KeyZ}, {"pop"}},
        {{KeyZ, KeyX}, {"pop"}}, // pops once
        {{KeyX}, {"pop"}},
    };
    for (const auto& row : table) {
        context.moves.clear();
        // Starts the menu again for each row, as the previous row has already closed it.
        scene.Initialize();
        Step(); // Escape is accepted only after the first update
        for (int key : row.keys) {
            backend->SetKeyDown(key, true);
        }
        Step();
        for (int key : row.keys) {
            backend->SetKeyDown(key, false);
        }
        // A further update with the keys up shows that no second pop follows, and lets the next
        // row's press count as new.
        Step();
        EXPECT_EQ(context.moves, row.moves);
    }
}

TEST_F(ScenePauseTest, EscapeIsIgnoredOnTheFirstUpdate) {
    backend->SetKeyDown(KeyEscape, true);
    Step(); // a press on the first update (as when it was held over from the play) does not close
    backend->SetKeyDown(KeyEscape, false);
    Step();
    EXPECT_TRUE(context.moves.empty());
    Tap({KeyEscape});
    EXPECT_EQ(context.moves, std::vector<std::string>{"pop"});
}

TEST_F(ScenePauseTest, RestartAndReturnFadeFor31UpdatesIgnoringKeys) {
    const struct {
        int downs;
        std::vector<std::string> moves;
    } table[] = {
        {1, {"pop", "push 2", "push 3"}},
        {2, {"return 1", "push 3"}},
    };
    for (const auto& row : table) {
        context.moves.clear();
        scene.Initialize();
        for (int i = 0; i < row.downs; ++i) {
            Tap({KeyDown});
        }
        backend->SetKeyDown(KeyZ, true);
        Step();
        backend->SetKeyDown(KeyZ, false);
        // The update that reads Z already darkens the cover by one step of 8.
        EXPECT_EQ(CoverAlpha(), 8);
        std::vector<int> covers;
        for (int i = 1; i <= 30; ++i) {
            // Holds X for the third update only; the fourth iteration releases it.
            backend->SetKeyDown(KeyX, i == 3);
            Step();
            covers.push_back(CoverAlpha());
        }
        // After Z's own update and 30 more the cover is 8 * 31 = 248, and the scene change comes
        // only with the update after that.
        EXPECT_EQ(covers.back(), 248);
        EXPECT_EQ(covers.front(), 16);
        EXPECT_TRUE(context.moves.empty()) << "X during the fade does nothing";
        Step();
        EXPECT_EQ(context.moves, row.moves);
    }
}

} // namespace
