// Every joystick SDL knows, through SDL's own virtual joysticks: plugged and unplugged while the game
// runs, its buttons and hat directions stamped when they arrive, a tap between two frames down for one.
#include "platform/sdl/SdlBackend.h"

#include "platform/keys/PadDevices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class JoysticksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The offscreen window never has the focus, without which SDL drops joystick input.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(backend.InitPlatform(), 0) << SDL_GetError();
    }
    void TearDown() override {
        for (SDL_Joystick* joystick : opened) {
            SDL_JoystickClose(joystick);
        }
        for (const int device : attached) {
            SDL_JoystickDetachVirtual(device);
        }
        backend.ShutdownPlatform();
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    }

    // A plain joystick (a dance-mat adapter has buttons and a hat, no sticks), and the test's own handle
    // on it to move its controls.
    SDL_Joystick* Plug(int buttons, int hats) {
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 0, buttons, hats);
        if (device < 0) {
            return nullptr;
        }
        attached.push_back(device);
        SDL_Joystick* joystick = SDL_JoystickOpen(device);
        if (joystick != nullptr) {
            opened.push_back(joystick);
        }
        return joystick;
    }
    const PadDevices& Pads() { return backend.Pads(); }

    SdlBackend backend;
    std::vector<int> attached;
    std::vector<SDL_Joystick*> opened;
};

} // namespace

TEST_F(JoysticksTest, PluggedJoysticksReportTheirControlsAndGoWhenUnplugged) {
    SDL_Joystick* mat = Plug(12, 1);
    SDL_Joystick* pad = Plug(16, 1);
    if (mat == nullptr || pad == nullptr) {
        GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    }
    ASSERT_EQ(backend.PumpMessages(), 0);
    ASSERT_EQ(Pads().Count(), 2);
    ASSERT_NE(Pads().Info(0), nullptr);
    EXPECT_EQ(Pads().Info(0)->guid.size(), 32U);
    EXPECT_FALSE(Pads().Info(1)->name.empty());

    const int before = static_cast<int>(SDL_GetTicks());
    // A tap between two frames: down and up before the next frame reads.
    SDL_JoystickSetVirtualButton(mat, 3, SDL_PRESSED);
    SDL_JoystickUpdate();
    SDL_JoystickSetVirtualButton(mat, 3, SDL_RELEASED);
    SDL_JoystickUpdate();
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_UP | SDL_HAT_LEFT);
    SDL_JoystickUpdate();
    ASSERT_EQ(backend.PumpMessages(), 0);
    EXPECT_TRUE(Pads().Down(0, 3));
    EXPECT_FALSE(Pads().Down(0, 2));
    EXPECT_TRUE(Pads().Down(1, HatControlOf(0, HatUp)));
    EXPECT_TRUE(Pads().Down(1, HatControlOf(0, HatLeft)));
    EXPECT_FALSE(Pads().Down(1, HatControlOf(0, HatDown)));
    const int pressed = Pads().PressTimeMs(0, 3);
    EXPECT_GE(pressed, before);
    EXPECT_LE(pressed, static_cast<int>(SDL_GetTicks()));
    int device = -1;
    int control = -1;
    ASSERT_TRUE(Pads().FirstPressed(device, control));
    EXPECT_EQ(device, 0);
    EXPECT_EQ(control, 3);

    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_CENTERED);
    SDL_JoystickUpdate();
    ASSERT_EQ(backend.PumpMessages(), 0);
    EXPECT_FALSE(Pads().Down(0, 3)) << "the tap was the last frame's";
    EXPECT_FALSE(Pads().Down(1, HatControlOf(0, HatUp)));
    EXPECT_FALSE(Pads().FirstPressed(device, control));

    // Unplugged: the other one is the first now.
    const std::string padGuid = Pads().Info(1)->guid;
    SDL_JoystickClose(mat);
    opened.erase(opened.begin());
    SDL_JoystickDetachVirtual(attached.front());
    attached.erase(attached.begin());
    ASSERT_EQ(backend.PumpMessages(), 0);
    ASSERT_EQ(Pads().Count(), 1);
    EXPECT_EQ(Pads().Info(0)->guid, padGuid);
}
