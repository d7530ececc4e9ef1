/*
 * Feeds raw key, joypad and touch state into a headless backend, runs input updates, and checks
 * the counters that come out for keys, pad bits and lanes. A test sets state on the backend, calls
 * Frame() so that Input samples it, then reads how many updates a thing has been held or released.
 * Pad count and system.ini must be in place before Fresh(), because a new Input reads them then.
 * Without a pad the lanes count their configured keys; with one they count pad bits. Touch
 * contacts take a longer way, through the message pump and a window hook, before the update sees
 * them.
 */
#include "input/Input.h"

#include "platform/backend.h"
#include "platform/files/IniFile.h"
#include "platform/headless/HeadlessBackend.h"

#include "TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int keyS = keys::S;
constexpr int keyA = keys::A;
constexpr int keyLeft = keys::Left;
constexpr int keyUp = keys::Up;

// Input on a bare headless backend in a fresh game folder (default lane keys F, J, D, K).
class InputTest : public ::testing::Test {
protected:
    // The raw pointer is taken before the move, because ownership passes to InstallBackend and the
    // moved-from unique_ptr is null. It must not be used once the destructor has installed null.
    InputTest() {
        auto owned = std::make_unique<HeadlessBackend>();
        backend = owned.get();
        InstallBackend(std::move(owned));
    }
    ~InputTest() override { InstallBackend(nullptr); }

    // A new Input, as at the start of a run; reads system.ini and the pad count now.
    Input& Fresh() {
        // Assigns over the singleton in place, so a reference from an earlier Fresh() still refers
        // to the same object and sees the new state.
        Input::GetInstance() = Input();
        return Input::GetInstance();
    }

    void Frame() { Input::GetInstance().Update(); }

    // Constructed before the constructor body installs the backend and destroyed after the
    // destructor body removes it, so the folder outlasts the backend's installation.
    TempGameFolder folder;
    HeadlessBackend* backend;
};

// Held and released both start at 0, a pair that means "not sampled yet": even a key already down
// when Input is created counts only from the first Update.
TEST_F(InputTest, NothingReadsAsPressedBeforeTheFirstUpdate) {
    backend->SetKeyDown(KeyF, true);
    Input& input = Fresh();
    EXPECT_EQ(input.GetKeyHeld(KeyF), 0);
    EXPECT_EQ(input.GetKeyReleased(KeyF), 0);
    EXPECT_EQ(input.GetLaneHeld(0), 0);
    EXPECT_EQ(input.GetPadHeld(PadButton1), 0);
}

TEST_F(InputTest, KeyCountersRiseWhileHeldAndResetOnRelease) {
    Input& input = Fresh();
    backend->SetKeyDown(KeyZ, true);
    for (int frame = 1; frame <= 3; ++frame) {
        Frame();
        EXPECT_EQ(input.GetKeyHeld(KeyZ), frame);
        EXPECT_EQ(input.GetKeyReleased(KeyZ), 0);
        EXPECT_EQ(input.GetPadHeld(PadButton1), frame) << "Z is pad button 1";
    }
    backend->SetKeyDown(KeyZ, false);
    Frame();
    EXPECT_EQ(input.GetKeyHeld(KeyZ), 0);
    EXPECT_EQ(input.GetKeyReleased(KeyZ), 1);
    EXPECT_EQ(input.GetPadReleased(PadButton1), 1);
    Frame();
    EXPECT_EQ(input.GetKeyReleased(KeyZ), 2);
    // Five updates have run by now: three with Z down, one that saw it go up and one after that.
    EXPECT_EQ(input.GetKeyReleased(KeyX), 5) << "a key never pressed counts every update as released";
}

// A screen that became ready at 100 ms: what the next Update finds newly down is judged by when it
// went down, and keys and their pad bits pressed before then read as up until they are let go.
TEST_F(InputTest, PressesBeforeAScreenWasReadyReadAsUpUntilLetGo) {
    struct Press {
        int key;
        int atMs; // from the start; the mark is at 100
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        std::vector<int> ignored; // keys read as up
        bool padIgnored;          // Z's pad bit, PadButton1
    };
    // The mark is inclusive, so a press at exactly 100 counts. The pad bit reads as up only in the
    // first row, where both new presses came before the mark; in the last row Z is ignored as a
    // key, yet its bit counts because R came later.
    const Case cases[] = {
        {"Z and R before", {{KeyZ, 40}, {KeyR, 90}}, {KeyZ, KeyR}, true},
        {"Z after", {{KeyZ, 100}}, {}, false},
        {"R before, Z after", {{KeyR, 60}, {KeyZ, 120}}, {KeyR}, false},
        {"Z before, another key after: the bit cannot tell", {{KeyZ, 60}, {KeyR, 120}}, {KeyZ}, false},
    };
    for (const Case& c : cases) {
        Input& input = Fresh();
        // This update samples the keys as up, so the presses below are newly down at the next one.
        Frame();
        const int start = NowMilliseconds();
        for (const Press& press : c.presses) {
            // AdvanceMs takes a step, not a point in time, so the step is what is left until the
            // press: for presses at 40 and 90 the clock moves by 40 and then by 50.
            backend->AdvanceMs(start + press.atMs - NowMilliseconds());
            backend->SetKeyDown(press.key, true);
        }
        // The mark has to be set before the update that first finds the presses. It may still lie
        // ahead of the clock, as in the first row, where the time is only 90.
        input.IgnorePressesBefore(start + 100);
        backend->AdvanceMs(30);
        for (int frame = 0; frame < 3; ++frame) {
            Frame();
            for (const Press& press : c.presses) {
                const bool ignored =
                    std::find(c.ignored.begin(), c.ignored.end(), press.key) != c.ignored.end();
                EXPECT_EQ(input.GetKeyHeld(press.key), ignored ? 0 : frame + 1) << c.name << " " << press.key;
            }
            EXPECT_EQ(input.GetPadHeld(PadButton1), c.padIgnored ? 0 : frame + 1) << c.name;
        }
        for (const Press& press : c.presses) {
            backend->SetKeyDown(press.key, false);
        }
        // One update with the keys up ends the ignoring, so the second press counts from 1 in each
        // row.
        Frame();
        for (const Press& press : c.presses) {
            backend->SetKeyDown(press.key, true);
        }
        Frame();
        for (const Press& press : c.presses) {
            EXPECT_EQ(input.GetKeyHeld(press.key), 1) << c.name << ": pressed again, it counts";
            backend->SetKeyDown(press.key, false);
        }
        EXPECT_EQ(input.GetPadHeld(PadButton1), 1) << c.name;
        Frame();
    }
}

struct PadKeyCase {
    int keyCode;
    int bit;
};

// Inherits the fixture for the backend and WithParamInterface for the row; `bit` in a row is an
// index, not a mask.
class PadMappingTest : public InputTest, public ::testing::WithParamInterface<PadKeyCase> {};

TEST_P(PadMappingTest, KeyboardKeySetsItsPadBit) {
    Input& input = Fresh();
    backend->SetKeyDown(GetParam().keyCode, true);
    Frame();
    // Goes through the whole range of bits, so a key that set a second bit as well would fail.
    for (int bit = 0; bit < PadBitCount; ++bit) {
        EXPECT_EQ(input.GetPadHeld(bit), bit == GetParam().bit ? 1 : 0) << "bit " << bit;
    }
}

// Each direction is listed with two key codes, and both must reach the same bit.
INSTANTIATE_TEST_SUITE_P(Keys, PadMappingTest,
                         ::testing::Values(PadKeyCase{0xD0, PadDown}, PadKeyCase{0x50, PadDown},
                                           PadKeyCase{keyLeft, PadLeft}, PadKeyCase{0x4B, PadLeft},
                                           PadKeyCase{0xCD, PadRight}, PadKeyCase{0x4D, PadRight},
                                           PadKeyCase{keyUp, PadUp}, PadKeyCase{0x48, PadUp},
                                           PadKeyCase{KeyZ, PadButton1}, PadKeyCase{KeyX, PadButton2},
                                           PadKeyCase{0x2E, PadButton3}, PadKeyCase{keyA, PadButton4},
                                           PadKeyCase{keyS, PadButton5}, PadKeyCase{KeyD, PadButton6},
                                           PadKeyCase{0x10, PadButton7}, PadKeyCase{0x11, PadButton8},
                                           PadKeyCase{KeyEscape, PadButton9}, PadKeyCase{0x39, PadButton10}));

TEST_F(InputTest, JoypadBitsMergeWithTheKeyboardAndHighBitsAreIgnored) {
    backend->SetPadCount(1);
    Input& input = Fresh();
    // An OR of three masks, with 27 as the last counted bit and 28 as the first one past the
    // counters.
    backend->SetPadButtons(1 << 27 | 1 << 28 | 1 << PadUp);
    Frame();
    EXPECT_EQ(input.GetPadHeld(27), 1);
    EXPECT_EQ(input.GetPadHeld(PadUp), 1);
    EXPECT_EQ(input.GetPadHeld(28), 0) << "outside the counters";
}

struct LaneCase {
    const char* name;
    int padCount;
    int laneKeys[4];
};

class LaneSourceTest : public InputTest, public ::testing::WithParamInterface<LaneCase> {};

// Each key is held for two updates and then let go before the next lane's turn, so exactly one
// lane may read 2 at a time. The pad count is set before Fresh(), which decides the lane source.
TEST_P(LaneSourceTest, LanesFollowKeysWithoutAPadAndPadBitsWithOne) {
    backend->SetPadCount(GetParam().padCount);
    Input& input = Fresh();
    EXPECT_EQ(input.HasPad(), GetParam().padCount != 0);
    for (int lane = 0; lane < LaneCount; ++lane) {
        const int key = GetParam().laneKeys[lane];
        backend->SetKeyDown(key, true);
        Frame();
        Frame();
        for (int other = 0; other < LaneCount; ++other) {
            EXPECT_EQ(input.GetLaneHeld(other), other == lane ? 2 : 0) << "key " << key << " lane " << other;
        }
        backend->SetKeyDown(key, false);
        Frame();
        EXPECT_EQ(input.GetLaneReleased(lane), 1);
    }
}

// laneKeys is indexed by lane. In the pad row the keys act through their pad bits, so D plays lane
// 1 there but lane 2 in the keys row. The name becomes the test's suffix and must stay a valid,
// unique test name.
INSTANTIATE_TEST_SUITE_P(Sources, LaneSourceTest,
                         ::testing::Values(LaneCase{"keys", 0, {KeyF, KeyJ, KeyD, KeyK}},
                                           LaneCase{"pad", 2, {keyS, KeyD, keyLeft, keyA}}),
                         [](const ::testing::TestParamInfo<LaneCase>& info) { return info.param.name; });

// F and K are default lane keys but have no row in the pad bit table above, so with a pad they
// reach no lane.
TEST_F(InputTest, WithAPadTheLaneKeysDoNothing) {
    backend->SetPadCount(1);
    Input& input = Fresh();
    backend->SetKeyDown(KeyF, true);
    backend->SetKeyDown(KeyK, true);
    Frame();
    for (int lane = 0; lane < LaneCount; ++lane) {
        EXPECT_EQ(input.GetLaneHeld(lane), 0);
    }
}

// Without a pad the lane calls change the counters of the lanes' keys. After one update D has been
// up for 1, and ReleaseLane(2) makes it 2; both clears then zero the lane keys, while Z keeps its
// 1.
TEST_F(InputTest, PressReleaseAndClearWorkOnTheLaneSource) {
    Input& input = Fresh();
    Frame();
    input.PressLane(1);
    input.PressLane(1);
    EXPECT_EQ(input.GetLaneHeld(1), 2);
    EXPECT_EQ(input.GetKeyHeld(KeyJ), 2);
    input.ReleaseLane(2);
    EXPECT_EQ(input.GetKeyReleased(KeyD), 2);
    input.ClearLaneHeld();
    input.ClearLaneReleased();
    for (int lane = 0; lane < LaneCount; ++lane) {
        EXPECT_EQ(input.GetLaneHeld(lane), 0);
        EXPECT_EQ(input.GetLaneReleased(lane), 0);
    }
    EXPECT_EQ(input.GetKeyReleased(KeyZ), 1) << "keys outside the lanes keep their counts";
}

TEST_F(InputTest, CaptureTakesTheLowestNewlyPressedKey) {
    Input& input = Fresh();
    Frame();
    EXPECT_EQ(input.CaptureLaneKey(0), 0) << "no key went down";
    backend->SetKeyDown(KeyF, true);
    backend->SetKeyDown(KeyD, true);
    Frame();
    EXPECT_EQ(input.CaptureLaneKey(0), 1);
    EXPECT_EQ(input.GetLaneKey(0), KeyD);
    // This second update with both keys down takes their counts past 1, so neither is new any
    // more.
    Frame();
    EXPECT_EQ(input.CaptureLaneKey(1), 0) << "keys still held are not new";
    EXPECT_EQ(input.GetLaneKey(1), KeyJ);
    backend->SetKeyDown(KeyD, false);
    Frame();
    backend->SetKeyDown(KeyD, true);
    Frame();
    // F has stayed down all along, so only D is new here. Lane 0 keeps D too, and both lanes then
    // read the same counter.
    EXPECT_EQ(input.CaptureLaneKey(1), 1) << "a key bound to another lane is accepted";
    EXPECT_EQ(input.GetLaneKey(1), KeyD);
    EXPECT_EQ(input.GetLaneHeld(0), input.GetLaneHeld(1));
}

TEST_F(InputTest, PauseAndFullScreenKeysAreNeverCaptured) {
    Input& input = Fresh();
    struct Case {
        const char* name;
        std::vector<int> keys; // pressed in this order, one frame each, all kept down
    };
    const Case cases[] = {{"Escape", {KeyEscape}},
                          {"F11", {KeyF11}},
                          {"left Alt, then Enter", {KeyLeftAlt, KeyReturn}},
                          {"right Alt, then Enter", {KeyRightAlt, KeyReturn}}};
    for (const Case& c : cases) {
        // Capture is tried after every single press, so Alt on its own must be refused as well as
        // the Enter that follows while Alt is down.
        for (const int key : c.keys) {
            backend->SetKeyDown(key, true);
            Frame();
            EXPECT_EQ(input.CaptureLaneKey(0), 0) << c.name;
        }
        EXPECT_EQ(input.GetLaneKey(0), KeyF) << c.name;
        for (const int key : c.keys) {
            backend->SetKeyDown(key, false);
        }
        // An update with the keys up is needed so that the next case's press, such as Enter again,
        // is found as new.
        Frame();
    }
    backend->SetKeyDown(KeyReturn, true);
    Frame();
    EXPECT_EQ(input.CaptureLaneKey(0), 1) << "Enter alone is a lane key like any other";
    EXPECT_EQ(input.GetLaneKey(0), KeyReturn);
}

// The file is written before Fresh() so that the constructor's read finds it. 256 and -1 fall
// outside the key codes and read as 0, as does the missing KEY_3. Saving leaves WIN_STYLE alone,
// writes K as 37 and adds the missing entry.
TEST_F(InputTest, KeyConfigIsReadWrittenAndOutOfRangeCodesAreNoKey) {
    folder.WriteFile("system.ini", "[Config]\nWIN_STYLE=3\nKEY_0=44\nKEY_1=256\nKEY_2=-1\n");
    Input& input = Fresh();
    EXPECT_EQ(input.GetLaneKey(0), KeyZ);
    EXPECT_EQ(input.GetLaneKey(1), 0);
    EXPECT_EQ(input.GetLaneKey(2), 0);
    EXPECT_EQ(input.GetLaneKey(3), 0) << "missing entry";
    input.SetLaneKey(3, 300);
    EXPECT_EQ(input.GetLaneKey(3), 0);
    input.SetLaneKey(1, KeyK);
    input.SaveKeyConfig();
    EXPECT_EQ(folder.ReadFile("system.ini"), "[Config]\nWIN_STYLE=3\nKEY_0=44\nKEY_1=37\nKEY_2=0\nKEY_3=0\n");
    // This change is not saved, so loading again must bring back 44, which is Z, from the file.
    input.SetLaneKey(0, KeyF);
    input.LoadKeyConfig();
    EXPECT_EQ(input.GetLaneKey(0), KeyZ);
    EXPECT_EQ(input.GetLaneKey(1), KeyK);
}

TEST_F(InputTest, OutOfRangeArgumentsReadZero) {
    Input& input = Fresh();
    // After an update the valid released counters are no longer 0, so a 0 below comes from the
    // range check and not from the starting state.
    Frame();
    EXPECT_EQ(input.GetKeyHeld(-1), 0);
    EXPECT_EQ(input.GetKeyReleased(256), 0);
    EXPECT_EQ(input.GetPadReleased(28), 0);
    EXPECT_EQ(input.GetLaneReleased(4), 0);
    EXPECT_EQ(input.CaptureLaneKey(4), 0);
}

// --- touch ---------------------------------------------------------------------------------------

class TouchTest : public InputTest {
protected:
    // Runs after the base constructor has installed the backend. The platform is initialised first
    // because registration needs the main window, and a failed ASSERT here keeps the test body
    // from running.
    void SetUp() override {
        backend->InitPlatform();
        backend->SetDigitizer(0x40);
        ASSERT_EQ(RegisterTouchWindow(GetMainWindow(), 0), 1);
        SetWindowHook(TouchWindowHook);
        Fresh();
    }

    // Delivers the contacts added so far, then runs one input update.
    void Frame() {
        // Contacts arrive as window messages, so they must be pumped before Update or they would
        // miss this frame's count. This Frame hides the base one, which does not pump.
        PumpMessages();
        Input::GetInstance().Update();
    }

    std::vector<int> LanesHeld() {
        std::vector<int> held;
        for (int lane = 0; lane < LaneCount; ++lane) {
            held.push_back(Input::GetInstance().GetLaneHeld(lane));
        }
        return held;
    }
};

struct QuadrantCase {
    int x;
    int y;
    int lane; // -1: none
};

class TouchQuadrantTest : public TouchTest, public ::testing::WithParamInterface<QuadrantCase> {};

// A lane of -1 matches no index, so for points outside the screen all lanes must read 0. The
// handle count shows that the hook closed what it was given.
TEST_P(TouchQuadrantTest, PointBelongsToItsQuadrant) {
    backend->AddTouch(1, GetParam().x, GetParam().y, TOUCHEVENTF_DOWN);
    Frame();
    for (int lane = 0; lane < LaneCount; ++lane) {
        EXPECT_EQ(Input::GetInstance().GetLaneHeld(lane), lane == GetParam().lane ? 1 : 0) << "lane " << lane;
    }
    EXPECT_EQ(backend->OpenTouchHandles(), 0);
}

// The 640 by 480 area splits at x 320 and y 240: 319 is the last column on the left and 320 the
// first on the right. 640, 480 and -1 are just outside.
INSTANTIATE_TEST_SUITE_P(Bounds, TouchQuadrantTest,
                         ::testing::Values(QuadrantCase{0, 0, 0}, QuadrantCase{319, 239, 0},
                                           QuadrantCase{320, 239, 1}, QuadrantCase{639, 0, 1},
                                           QuadrantCase{0, 240, 2}, QuadrantCase{319, 479, 2},
                                           QuadrantCase{320, 240, 3}, QuadrantCase{639, 479, 3},
                                           QuadrantCase{640, 100, -1}, QuadrantCase{100, 480, -1},
                                           QuadrantCase{-1, 100, -1}));

// The lane reaches 3 from one update with DOWN, one with no message at all and one with MOVE, so a
// contact lasts until its UP.
TEST_F(TouchTest, ATouchedQuadrantIsHeldUntilTheFingerLifts) {
    backend->AddTouch(7, 100, 300, TOUCHEVENTF_DOWN);
    Frame();
    EXPECT_EQ(LanesHeld(), (std::vector<int>{0, 0, 1, 0}));
    Frame();
    backend->AddTouch(7, 110, 310, TOUCHEVENTF_MOVE);
    Frame();
    EXPECT_EQ(LanesHeld(), (std::vector<int>{0, 0, 3, 0}));
    backend->AddTouch(7, 110, 310, TOUCHEVENTF_UP);
    Frame();
    EXPECT_EQ(Input::GetInstance().GetLaneHeld(2), 0);
    EXPECT_EQ(Input::GetInstance().GetLaneReleased(2), 1);
    Frame();
    EXPECT_EQ(Input::GetInstance().GetLaneReleased(2), 2);
}

// Both messages are pumped before a single Update, yet the lane reads 1 for that frame and shows
// as released only in the next.
TEST_F(TouchTest, ATapWithinOneFrameStillCountsOnce) {
    backend->AddTouch(3, 500, 50, TOUCHEVENTF_DOWN);
    backend->AddTouch(3, 500, 50, TOUCHEVENTF_UP);
    Frame();
    EXPECT_EQ(LanesHeld(), (std::vector<int>{0, 1, 0, 0}));
    Frame();
    EXPECT_EQ(Input::GetInstance().GetLaneReleased(1), 1);
}

// The new lane starts at 1 in the frame of the move, giving 2 after one more.
TEST_F(TouchTest, AFingerMovingToAnotherQuadrantMovesTheLane) {
    backend->AddTouch(1, 10, 10, TOUCHEVENTF_DOWN);
    Frame();
    backend->AddTouch(1, 400, 10, TOUCHEVENTF_MOVE);
    Frame();
    Frame();
    EXPECT_EQ(LanesHeld(), (std::vector<int>{0, 2, 0, 0}));
}

// Either source keeps lane 3 held, and both together add only one per update: key and finger, then
// key alone, then a new finger alone give 1, 2, 3 with no gap.
TEST_F(TouchTest, KeyAndTouchTogetherKeepTheLaneHeld) {
    backend->SetKeyDown(KeyK, true);
    backend->AddTouch(1, 600, 400, TOUCHEVENTF_DOWN);
    Frame();
    backend->AddTouch(1, 600, 400, TOUCHEVENTF_UP);
    Frame();
    EXPECT_EQ(Input::GetInstance().GetLaneHeld(3), 2);
    backend->AddTouch(2, 600, 400, TOUCHEVENTF_DOWN);
    backend->SetKeyDown(KeyK, false);
    Frame();
    EXPECT_EQ(Input::GetInstance().GetLaneHeld(3), 3);
}

// Contacts are told apart by id, so lifting 1 leaves 2 counting.
TEST_F(TouchTest, TwoFingersHoldTwoLanes) {
    backend->AddTouch(1, 10, 10, TOUCHEVENTF_DOWN);
    backend->AddTouch(2, 600, 10, TOUCHEVENTF_DOWN);
    Frame();
    EXPECT_EQ(LanesHeld(), (std::vector<int>{1, 1, 0, 0}));
    backend->AddTouch(1, 10, 10, TOUCHEVENTF_UP);
    Frame();
    EXPECT_EQ(LanesHeld(), (std::vector<int>{0, 2, 0, 0}));
}

TEST_F(TouchTest, FailingTouchInfoChangesNothingAndClosesTheHandle) {
    backend->FailTouchInfo(true);
    backend->AddTouch(1, 10, 10, TOUCHEVENTF_DOWN);
    Frame();
    EXPECT_EQ(LanesHeld(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(backend->OpenTouchHandles(), 0);
}

TEST_F(TouchTest, WithAPadTouchFeedsTheKeyCountersOnly) {
    backend->SetPadCount(1);
    // SetUp already built an Input with no pad, so another is needed to read the new count. The
    // touch in lane 0 still counts as its key F, but the lane now reads pad bits.
    Fresh();
    backend->AddTouch(1, 10, 10, TOUCHEVENTF_DOWN);
    Frame();
    EXPECT_EQ(Input::GetInstance().GetKeyHeld(KeyF), 1);
    EXPECT_EQ(Input::GetInstance().GetLaneHeld(0), 0);
}

TEST_F(TouchTest, HookIgnoresOtherMessages) {
    EXPECT_EQ(TouchWindowHook(GetMainWindow(), WM_COMMAND, 1, 1), 0);
    Frame();
    EXPECT_EQ(LanesHeld(), (std::vector<int>{0, 0, 0, 0}));
}

} // namespace
