/*
 * Feeds key and pad button events straight into SDL's queue and checks that a press and release
 * handled by one PumpMessages read as down until the next PumpMessages. Each PumpMessages
 * therefore stands for the start of a frame, and the state is read after it, through
 * GetAllKeyStates for keys and JoypadBits for the pad. Keys are also run through PadBitsFromKeys,
 * to see that a tap reaches the game's pad bits.
 */
#include "platform/sdl/SdlBackend.h"

#include "input/Input.h"
#include "platform/keys/PadMapping.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Presses and releases come as events pushed between two frames, faster than any frame: the
// keyboard state never shows them, only the events do.
class KeyTapTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(backend.InitPlatform(), 0) << SDL_GetError(); }
    void TearDown() override { backend.ShutdownPlatform(); }

    static void PushKey(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it, so
        // a plain check for no error would miss that.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    std::vector<unsigned char> Keys() {
        // Filled with 7, a value the tests never expect, so an entry the backend left unwritten
        // can't pass for up (0) or down (1).
        std::vector<unsigned char> states(256, 7);
        EXPECT_EQ(backend.GetAllKeyStates(states.data()), 0);
        return states;
    }

    SdlBackend backend;
};

} // namespace

TEST_F(KeyTapTest, KeyTappedBetweenTwoFramesReadsDownForOneFrame) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F);
    PushKey(SDL_KEYUP, SDL_SCANCODE_F);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_J);
    PushKey(SDL_KEYUP, SDL_SCANCODE_J);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_Z);
    PushKey(SDL_KEYUP, SDL_SCANCODE_Z);
    ASSERT_EQ(backend.PumpMessages(), 0);
    std::vector<unsigned char> states = Keys();
    EXPECT_EQ(states[KeyF], 1);
    EXPECT_EQ(states[KeyJ], 1);
    EXPECT_EQ(states[0x1E], 0);                                 // A, never pressed
    // The whole mask is compared, so F and J, which are down in the same frame, must add no pad
    // bits of their own.
    EXPECT_EQ(PadBitsFromKeys(states.data()), 1 << PadButton1); // Z on the keyboard
    // Reading again within the frame changes nothing.
    EXPECT_EQ(Keys()[KeyF], 1);

    // No new events have come in, so this frame must drop the taps of the last one.
    ASSERT_EQ(backend.PumpMessages(), 0);
    states = Keys();
    EXPECT_EQ(states[KeyF], 0);
    EXPECT_EQ(states[KeyJ], 0);
    EXPECT_EQ(PadBitsFromKeys(states.data()), 0);
}

TEST_F(KeyTapTest, RepeatsOfAKeyHeldDownAreNoNewTaps) {
    // The repeat comes without a first press and SDL's keyboard state doesn't show F as held
    // either, so a 1 here could only come from the repeat itself.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F, 1);
    ASSERT_EQ(backend.PumpMessages(), 0);
    EXPECT_EQ(Keys()[KeyF], 0);
}

TEST_F(KeyTapTest, PadButtonTappedBetweenTwoFramesReadsDownForOneFrame) {
    // Six axes, fifteen buttons and one hat. SDL may be built without virtual joysticks or have no
    // mapping for this one, and then the test is skipped.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 1);
    if (device < 0 || !SDL_IsGameController(device)) {
        GTEST_SKIP() << "no virtual game controller: " << SDL_GetError();
    }
    ASSERT_EQ(backend.PumpMessages(), 0); // the pad is taken when it comes
    ASSERT_EQ(backend.GetPadCount(), 1);
    struct Case {
        SDL_GameControllerButton button;
        int bit;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, 1 << PadButton1},
        {SDL_CONTROLLER_BUTTON_START, 1 << PadButton9},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 1 << 3},
    };
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERBUTTONDOWN;
        event.cbutton.type = SDL_CONTROLLERBUTTONDOWN;
        // Controller button events carry the instance id, which is not the device index that
        // SDL_JoystickAttachVirtual returned.
        event.cbutton.which = SDL_JoystickGetDeviceInstanceID(device);
        event.cbutton.button = static_cast<Uint8>(c.button);
        event.cbutton.state = SDL_PRESSED;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        // The same event is sent again as the release; pad and button stay as filled in above.
        event.type = event.cbutton.type = SDL_CONTROLLERBUTTONUP;
        event.cbutton.state = SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        ASSERT_EQ(backend.PumpMessages(), 0);
        // Equality with the one bit also shows that no other button is set. The second pump must
        // bring the mask back to 0, so each case starts with nothing pressed.
        EXPECT_EQ(backend.JoypadBits(1), c.bit) << c.button;
        ASSERT_EQ(backend.PumpMessages(), 0);
        EXPECT_EQ(backend.JoypadBits(1), 0) << c.button;
    }
    SDL_JoystickDetachVirtual(device);
}
