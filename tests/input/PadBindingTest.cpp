// Lanes played by any controller: taken by key configuration from the next button or hat direction,
// remembered by the controller's GUID in devices.ini, and given back to the keys while it is away.
#include "input/Input.h"

#include "platform/backend.h"
#include "platform/headless/HeadlessBackend.h"

#include "TestGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

constexpr const char* MatGuid = "03000000790000001100000010010000";
constexpr const char* PadGuid = "030000005e0400008e02000014010000";

class PadBindingTest : public ::testing::Test {
protected:
    PadBindingTest() {
        auto owned = std::make_unique<HeadlessBackend>();
        backend = owned.get();
        InstallBackend(std::move(owned));
    }
    ~PadBindingTest() override { InstallBackend(nullptr); }

    Input& Fresh() {
        Input::GetInstance() = Input();
        return Input::GetInstance();
    }
    // One frame: the backend takes what arrived, then the game reads it.
    void Frame() {
        backend->PumpMessages();
        Input::GetInstance().Update();
    }
    void Tap(int id, int control) {
        backend->SetPadControl(id, control, true);
        backend->SetPadControl(id, control, false);
        Frame();
    }

    TempGameFolder folder;
    HeadlessBackend* backend;
};

} // namespace

TEST(PadControlNameTest, NamesReadBackAndOthersAreNone) {
    for (const int control : {0, 3, 255, HatControlOf(0, HatUp), HatControlOf(2, HatLeft)}) {
        EXPECT_EQ(PadControlOf(PadControlName(control)), control) << PadControlName(control);
    }
    EXPECT_EQ(PadControlName(HatControlOf(1, HatDown)), "H1D");
    for (const char* name : {"", "B", "B256", "Bx", "B-1", "H0", "H0X", "HU", "H16U", "K3", "B1234"}) {
        EXPECT_EQ(PadControlOf(name), -1) << name;
    }
}

// A dance mat's button and a pad's hat direction become lanes, are saved by GUID and name, and play
// the lanes in the next run; the keys keep the lanes no controller took.
TEST_F(PadBindingTest, CapturedControlsPlayTheirLanesAndAreRememberedByGuid) {
    backend->AttachPad(7, MatGuid, "Dance Mat");
    backend->AttachPad(9, PadGuid, "Game Pad");
    Input& input = Fresh();
    Frame();
    Tap(7, 3);
    EXPECT_EQ(input.CaptureLaneKey(0), 1);
    Tap(9, HatControlOf(0, HatLeft));
    EXPECT_EQ(input.CaptureLaneKey(1), 1);
    Frame();
    EXPECT_EQ(input.CaptureLaneKey(2), 0) << "nothing pressed";
    backend->SetKeyDown(KeyD, true);
    Frame();
    EXPECT_EQ(input.CaptureLaneKey(2), 1);
    backend->SetKeyDown(KeyD, false);
    ASSERT_TRUE(input.SaveKeyConfig());
    EXPECT_NE(folder.ReadFile("devices.ini").find(std::string("LANE_0=") + MatGuid + " B3 Dance Mat"),
              std::string::npos)
        << folder.ReadFile("devices.ini");
    EXPECT_NE(folder.ReadFile("devices.ini").find(std::string("LANE_1=") + PadGuid + " H0L Game Pad"),
              std::string::npos);

    // Plugged in again in the other order: found by GUID.
    backend->DetachPad(7);
    backend->DetachPad(9);
    backend->AttachPad(2, PadGuid, "Game Pad");
    backend->AttachPad(1, MatGuid, "Dance Mat");
    Input& again = Fresh();
    backend->SetPadControl(1, 3, true);
    Frame();
    EXPECT_EQ(again.GetLaneHeld(0), 1);
    EXPECT_EQ(again.LaneDevice(0), 1);
    EXPECT_GE(again.LanePressTimeMs(0), 0);
    Frame();
    EXPECT_EQ(again.GetLaneHeld(0), 2);
    backend->SetPadControl(1, 3, false);
    backend->SetPadControl(2, HatControlOf(0, HatLeft), true);
    Frame();
    EXPECT_EQ(again.GetLaneReleased(0), 1);
    EXPECT_EQ(again.GetLaneHeld(1), 1);
    backend->SetKeyDown(KeyF, true); // lane 0's old key plays nothing while the mat is there
    Frame();
    EXPECT_EQ(again.GetLaneHeld(0), 0);

    // The mat unplugged: its lane goes back to its key.
    backend->DetachPad(1);
    Frame();
    EXPECT_EQ(again.LaneDevice(0), -1);
    EXPECT_GE(again.GetLaneHeld(0), 1);
}

// Without a devices file nothing changes: the keys and the joypad play the lanes, and saving the
// key configuration writes no devices file.
TEST_F(PadBindingTest, WithoutBindingsTheKeysPlayAndNoFileIsWritten) {
    backend->AttachPad(4, PadGuid, "Game Pad");
    Input& input = Fresh();
    backend->SetPadControl(4, 0, true);
    backend->SetKeyDown(KeyF, true);
    Frame();
    EXPECT_EQ(input.LaneDevice(0), -1);
    EXPECT_EQ(input.GetLaneHeld(0), 1);
    EXPECT_TRUE(input.SaveKeyConfig());
    EXPECT_FALSE(std::filesystem::exists("devices.ini"));

    // A damaged file binds nothing.
    std::FILE* file = std::fopen("devices.ini", "w");
    ASSERT_NE(file, nullptr);
    std::fputs("[Devices]\nLANE_0=nothex B3 Pad\nLANE_1=030000005e0400008e02000014010000 Q7 Pad\n", file);
    std::fclose(file);
    Input& damaged = Fresh();
    Frame();
    EXPECT_EQ(damaged.LaneDevice(0), -1);
    EXPECT_EQ(damaged.LaneDevice(1), -1);
}
