/*
 * Measures the calibration screen with presses placed at exact milliseconds on a simulated clock.
 * The clock moves in 16 ms frames, and a press is made between two of them, so its recorded offset
 * has to come from its time stamp. After sixteen presses the screen shows its result, which Z
 * saves or, for an unsteady run, discards to measure again. The fixture's tests run with and
 * without the click sound; a separate test presses on a controller and checks that the delay is
 * kept for that device.
 */
#include "scenes/menus/SceneCalibration.h"

#include "DrawnCalls.h"
#include "FakeContext.h"
#include "core/settings/Settings.h"
#include "input/Input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

constexpr int FrameMs = 16;

// The scene on the headless platform with the stand-in sounds; presses are stamped with the time they
// are made, between frames.
class SceneCalibrationTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        WriteStandInAssets(folder.Path());
        if (!GetParam()) {
            // Has to happen before LoadSounds, which then leaves seClick at -1. The path is
            // relative, so the temporary folder must be the working directory.
            std::filesystem::remove("dat/se/click.ogg"); // without its sound the screen keeps the beat
        }
        backend = &menus::InstallHeadless();
        context.data.LoadImages();
        context.data.LoadSounds();
        scene = std::make_unique<SceneCalibration>(&context);
        scene->Initialize();
        RunToTheFirstClick();
    }
    void RunToTheFirstClick() {
        // The start time is negative until the metronome runs. The limit keeps a scene that never
        // starts it from hanging the test.
        while (scene->ClickStartMs() < 0 && framesRun < 1000) {
            Frame();
        }
        startMs = scene->ClickStartMs();
    }
    void Frame() {
        backend->AdvanceMs(FrameMs);
        scene->Update();
        ++framesRun;
    }
    // Presses F at the given time on the metronome (0 = its first click), seen by the next frame.
    void PressAt(int clickTimeMs) {
        const int at = startMs + clickTimeMs;
        // Runs whole frames while the next one still ends by the wanted time. With the clock at
        // 100 and a press due at 123, one frame leads to 116 and 7 ms remain.
        while (backend->NowMilliseconds() + FrameMs <= at) {
            Frame();
        }
        // The wanted time must not have passed already. Each call runs two frames after its press,
        // so presses need at least 32 ms between them.
        backend->AdvanceMs(at - backend->NowMilliseconds());
        backend->SetKeyDown(KeyF, true);
        Frame();
        backend->SetKeyDown(KeyF, false);
        Frame();
    }
    void PressKey(int key) {
        backend->SetKeyDown(key, true);
        Frame();
        // No frame follows, so the scene sees the release only in the next one; pressing the same
        // key again needs a Frame in between.
        backend->SetKeyDown(key, false);
    }

    TempGameFolder folder;
    HeadlessBackend* backend = nullptr;
    menus::FakeContext context;
    // Built in SetUp, once the images and sounds are loaded, and destroyed before the context it
    // points to.
    std::unique_ptr<SceneCalibration> scene;
    int startMs = -1;
    int framesRun = 0;
};

TEST_P(SceneCalibrationTest, MetronomeStartsOneSecondAfterTheScreenOpens) {
    // Frames are numbered from 0, so the one numbered ClickStartFrame is update ClickStartFrame +
    // 1.
    EXPECT_EQ(framesRun, SceneCalibration::ClickStartFrame + 1);
    const SoundEvent& last = backend->SoundEvents().back();
    if (GetParam()) {
        EXPECT_EQ(last.kind, SoundEvent::Kind::Start);
        EXPECT_EQ(last.handle, context.data.seClick);
        EXPECT_EQ(last.playType, PlayLoop);
        EXPECT_EQ(last.timeMs, startMs);
    } else {
        EXPECT_EQ(context.data.seClick, -1);
    }
    PressKey(KeyX);
    EXPECT_EQ(backend->SoundEvents().back().kind, SoundEvent::Kind::Start) << "the cancel sound";
    EXPECT_EQ(context.moves, (std::vector<std::string>{"pop"}));
}

TEST_P(SceneCalibrationTest, PressesAreTimedByTheirStampNotByTheFrame) {
    const int offsets[] = {23, -7, 41, 0, 12, -30, 18, 25, 5, 9, -2, 33, 14, 20, 11, 27};
    for (int i = 0; i < 16; ++i) {
        // Beats are 500 ms apart, so the second press lands at 1493, 7 ms before the beat at 1500.
        // Rounding to 16 ms frames would lose such values.
        PressAt(500 * (i + 2) + offsets[i]);
    }
    ASSERT_EQ(scene->Offsets().Count(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_DOUBLE_EQ(scene->Offsets().Offsets()[static_cast<std::size_t>(i)], offsets[i])
            << "press " << i;
    }
    EXPECT_EQ(scene->GetPhase(), SceneCalibration::Showing);
}

TEST_P(SceneCalibrationTest, ZSavesTheOffsetOfASteadyRunAsTheAudioOffset) {
    for (int i = 0; i < 16; ++i) {
        // The offsets repeat 39, 40, 41; over sixteen presses the mean is 639 / 16 = 39.94, saved
        // as 40.
        PressAt(500 * (i + 1) + 40 + (i % 3) - 1);
    }
    ASSERT_EQ(scene->GetPhase(), SceneCalibration::Showing);
    PressKey(KeyZ);
    EXPECT_EQ(context.data.settings.audioOffsetMs, 40);
    // Reads the settings back from disk, so a change made only in memory would not pass.
    EXPECT_EQ(LoadSettings().audioOffsetMs, 40);
    EXPECT_EQ(context.moves, (std::vector<std::string>{"pop"}));
}

TEST_P(SceneCalibrationTest, AnUnsteadyRunIsMeasuredAgainAndXLeavesWithoutSaving) {
    for (int i = 0; i < 16; ++i) {
        // The early and late presses average to 0, so only their spread can show that the run is
        // unusable.
        PressAt(500 * (i + 1) + (i % 2 == 0 ? -60 : 60));
    }
    ASSERT_EQ(scene->GetPhase(), SceneCalibration::Showing);
    EXPECT_FALSE(scene->Offsets().Steady());
    PressKey(KeyZ);
    EXPECT_EQ(scene->GetPhase(), SceneCalibration::Listening);
    EXPECT_EQ(scene->Offsets().Count(), 0);
    EXPECT_TRUE(context.moves.empty());
    PressKey(KeyX);
    EXPECT_EQ(context.moves, (std::vector<std::string>{"pop"}));
    EXPECT_EQ(context.data.settings.audioOffsetMs, 0);
    EXPECT_EQ(LoadSettings().audioOffsetMs, 0);
}

// A player 60 ms late who scatters like people do (about 20 ms) and slips once is told STABLE, and why.
TEST_P(SceneCalibrationTest, AHumanScatterIsSteadyAndTheScreenSaysWhy) {
    context.data.settings.language = Language::English;
    // The slip of 210 ms is under half a beat, so it still belongs to its own beat. Without it the
    // mean is 905 / 15 = 60.3; with it, 1115 / 16 = 69.7.
    const int offsets[] = {72, 41, 88, 55, 63, 30, 79, 58, 47, 66, 210, 84, 52, 61, 39, 70};
    for (int i = 0; i < 16; ++i) {
        PressAt(500 * (i + 1) + offsets[i]);
    }
    ASSERT_EQ(scene->GetPhase(), SceneCalibration::Showing);
    backend->ClearScreen();
    scene->Draw();
    EXPECT_NE(menus::FindText(backend->Draws(), "Spread within ±35 ms; stray presses left out: 1."), nullptr);
    EXPECT_NE(menus::FindText(backend->Draws(), "STABLE"), nullptr);
    EXPECT_NE(menus::FindText(backend->Draws(), "OFFSET  +60 ms"), nullptr);
    PressKey(KeyZ);
    EXPECT_EQ(context.data.settings.audioOffsetMs, 60); // the mean of all but the slipped press
}

TEST_P(SceneCalibrationTest, OnlyPressesOnceTheMetronomeRunsCount) {
    // SetUp has already run the screen to its first click, so it is opened again to get back the
    // silent time before it.
    scene->Initialize();
    framesRun = 0;
    for (int frame = 0; frame < 50; frame += 10) {
        PressKey(KeyF);
        // Shows the scene the release, so each of the five presses is a separate one.
        Frame();
    }
    RunToTheFirstClick();
    EXPECT_EQ(scene->Offsets().Count(), 0);
    // 480 ms is nearer to the beat at 500 than to the one at 0, so it counts as 20 ms early.
    PressAt(480);
    EXPECT_EQ(scene->Offsets().Count(), 1);
    EXPECT_DOUBLE_EQ(scene->Offsets().Offsets()[0], -20.0);
}

INSTANTIATE_TEST_SUITE_P(ClickSound, SceneCalibrationTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WithClick" : "WithoutClick"; });

} // namespace

// Presses from one controller measure that controller: Z keeps how much later than the keyboard it
// reports, and AUDIO_OFFSET stays; the play then takes its presses that much earlier.
TEST(SceneCalibrationControllerTest, ZSavesAControllersOwnLatency) {
    constexpr const char* Guid = "03000000790000001100000010010000";
    TempGameFolder folder;
    WriteStandInAssets(folder.Path());
    std::FILE* file = std::fopen("devices.ini", "w");
    ASSERT_NE(file, nullptr);
    std::fprintf(file, "[Devices]\nLANE_0=%s B2 Dance Mat\n", Guid);
    std::fclose(file);
    HeadlessBackend* backend = &menus::InstallHeadless();
    backend->AttachPad(1, Guid, "Dance Mat");
    // Replaces the shared Input after devices.ini is written and the pad attached, so nothing from
    // earlier tests remains and the lane binding comes from this file.
    Input::GetInstance() = Input();
    menus::FakeContext context;
    context.data.LoadImages();
    context.data.LoadSounds();
    context.data.settings.audioOffsetMs = 15;
    SceneCalibration scene(&context);
    scene.Initialize();
    const auto frame = [&] {
        backend->AdvanceMs(FrameMs);
        backend->PumpMessages();
        scene.Update();
    };
    while (scene.ClickStartMs() < 0) {
        frame();
    }
    for (int i = 0; i < 16; ++i) {
        // Each press comes 40 ms after its beat, placed between frames as PressAt does for the
        // keyboard.
        const int at = scene.ClickStartMs() + 500 * (i + 1) + 40;
        while (backend->NowMilliseconds() + FrameMs <= at) {
            frame();
        }
        backend->AdvanceMs(at - backend->NowMilliseconds());
        backend->SetPadControl(1, 2, true);
        frame();
        backend->SetPadControl(1, 2, false);
        frame();
    }
    ASSERT_EQ(scene.GetPhase(), SceneCalibration::Showing);
    backend->SetKeyDown(KeyZ, true);
    frame();
    EXPECT_EQ(context.data.settings.audioOffsetMs, 15);
    // Of the 40 ms measured, 15 are already covered by the audio offset; the remaining 25 belong
    // to the controller.
    EXPECT_EQ(Input::GetInstance().LaneLatencyMs(0), 25);
    // A fresh Input has forgotten the value in memory, so the 25 read below must come from the
    // file.
    Input::GetInstance() = Input();
    frame();
    EXPECT_EQ(Input::GetInstance().LaneLatencyMs(0), 25) << "kept in devices.ini";
}
