// The input test screen: each controller's figures from its own events, in the chosen language, and
// only the keyboard leaves it.
#include "scenes/menus/SceneInputTest.h"

#include "DrawnCalls.h"
#include "FakeContext.h"
#include "input/Input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SceneInputTestTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = &menus::InstallHeadless();
        Input::GetInstance() = Input();
        context.data.LoadImages();
        context.data.LoadSounds();
        context.data.settings.language = Language::English;
        scene.Initialize();
    }
    void Frame() {
        backend->PumpMessages();
        scene.Update();
        backend->ClearScreen();
        scene.Draw();
    }
    bool Shown(const std::string& text) const { return menus::FindText(backend->Draws(), text) != nullptr; }

    HeadlessBackend* backend = nullptr;
    menus::FakeContext context;
    SceneInputTest scene{&context};
};

} // namespace

TEST_F(SceneInputTestTest, AMatReportingEveryEightMsIsMeasuredAndTold) {
    Frame();
    EXPECT_TRUE(Shown("No controller. Plug one in and it shows here."));
    backend->AttachPad(5, "03000000790000001100000010010000", "Dance Mat");
    // Taps a human makes, reported on an 8 ms grid; a chord of two arrows 8 ms apart.
    int at = 1000;
    for (int i = 0; i < 12; ++i) {
        at += 48 + 8 * (i % 3);
        backend->AdvanceMs(at - backend->NowMilliseconds());
        backend->SetPadControl(5, i % 2, true);
        Frame();
        backend->AdvanceMs(24);
        backend->SetPadControl(5, i % 2, false);
        Frame();
        at += 24;
    }
    backend->AdvanceMs(104);
    backend->SetPadControl(5, 2, true);
    backend->AdvanceMs(8);
    backend->SetPadControl(5, 3, true);
    Frame();
    EXPECT_EQ(scene.Meter().Of(0).reportIntervalMs, 8);
    EXPECT_TRUE(Shown("1  Dance Mat"));
    EXPECT_TRUE(Shown("CHORD SPLIT 8 ms  BOUNCES 0"));
    EXPECT_TRUE(Shown("Reports every 8 ms: a press may wait up to 8 ms."));

    // A controller's own X button is measured, not obeyed; the keyboard's X leaves.
    backend->SetPadControl(5, 1, true);
    Frame();
    EXPECT_TRUE(context.moves.empty());
    backend->SetKeyDown(KeyX, true);
    Frame();
    EXPECT_EQ(context.moves, (std::vector<std::string>{"pop"}));
}
