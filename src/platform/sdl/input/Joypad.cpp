/*
 * Turns one SDL game controller into a word of pad bits: the low four for directions, the rest for
 * buttons in the order of ButtonOrder. Controller events come in through HandleEvent, which
 * collects button presses in pressedBits and opens or closes the controller as devices come and
 * go. Bits then reads the live state and adds those presses, so BeginFrame has to run before a
 * frame's events, or old presses would still show as held.
 */
#include "platform/sdl/input/Joypad.h"

#include <iterator>

namespace {

// Stick and trigger axes reach 32767, and the comparisons are strict: 16384 itself still counts as
// released, 16385 as pressed.
constexpr Sint16 StickThreshold = 16384; // half-way
constexpr int FirstButtonBit = 4;

// Face buttons first, as pads number them; Start is button 9, the one that pauses and quits.
constexpr SDL_GameControllerButton ButtonOrder[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_INVALID,
    SDL_CONTROLLER_BUTTON_INVALID, // the triggers, read as axes
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_MISC1,
    SDL_CONTROLLER_BUTTON_PADDLE1,
    SDL_CONTROLLER_BUTTON_PADDLE2,
    SDL_CONTROLLER_BUTTON_PADDLE3,
    SDL_CONTROLLER_BUTTON_PADDLE4,
    SDL_CONTROLLER_BUTTON_TOUCHPAD,
};
// These two must match the places of the INVALID entries in ButtonOrder, because Bits compares
// them with its loop index.
constexpr int LeftTriggerButton = 6;  // zero-based: button 7
constexpr int RightTriggerButton = 7; // button 8

// Gives the single bit of a button, or 0 for one the pad word does not carry, so or-ing the result
// in is harmless. Start stands at index 8 of ButtonOrder and so gives 1 << (4 + 8), bit 12.
int BitOf(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return 1 << 0;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return 1 << 1;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return 1 << 2;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return 1 << 3;
    default:
        break;
    }
    for (int i = 0; i < static_cast<int>(std::size(ButtonOrder)); ++i) {
        if (ButtonOrder[i] == button) {
            return 1 << (FirstButtonBit + i);
        }
    }
    return 0;
}

} // namespace

Joypad::~Joypad() {
    Close();
}

// Does nothing while a controller is held, so a pad plugged in later cannot replace it. A
// controller that fails to open leaves the pointer null, and the loop goes on to the next device.
void Joypad::OpenFirst() {
    if (controller != nullptr) {
        return;
    }
    for (int i = 0; i < SDL_NumJoysticks() && controller == nullptr; ++i) {
        if (SDL_IsGameController(i)) {
            controller = SDL_GameControllerOpen(i);
        }
    }
}

void Joypad::BeginFrame() {
    pressedBits = 0;
}

void Joypad::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        // Presses from controllers other than the open one are dropped; the event names its sender
        // by instance id, not by device index.
        if (controller != nullptr &&
            event.cbutton.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))) {
            pressedBits |= BitOf(event.cbutton.button);
        }
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED && controller != nullptr &&
               event.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))) {
        // Close also clears pressedBits, so a press on the lost pad does not carry over to the one
        // OpenFirst may find next.
        Close();
        OpenFirst();
    } else if (event.type == SDL_CONTROLLERDEVICEADDED) {
        OpenFirst();
    }
}

void Joypad::Close() {
    if (controller != nullptr) {
        SDL_GameControllerClose(controller);
        controller = nullptr;
        pressedBits = 0;
    }
}

int Joypad::Count() const {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        return 0;
    }
    int count = 0;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        count += SDL_IsGameController(i) ? 1 : 0;
    }
    return count;
}

int Joypad::Bits() const {
    if (controller == nullptr) {
        return 0;
    }
    // Reads the state SDL holds at the moment of the call, not the state at the time of an event.
    const auto pressed = [this](SDL_GameControllerButton button) {
        return SDL_GameControllerGetButton(controller, button) != 0;
    };
    const auto axis = [this](SDL_GameControllerAxis which) {
        return SDL_GameControllerGetAxis(controller, which);
    };
    // The order here sets the bit numbers, and SDL's Y axis grows downwards: a left stick at Y
    // 20000 sets bit 0, at Y -20000 bit 3.
    const bool directions[4] = {
        pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || axis(SDL_CONTROLLER_AXIS_LEFTY) > StickThreshold,
        pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || axis(SDL_CONTROLLER_AXIS_LEFTX) < -StickThreshold,
        pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || axis(SDL_CONTROLLER_AXIS_LEFTX) > StickThreshold,
        pressed(SDL_CONTROLLER_BUTTON_DPAD_UP) || axis(SDL_CONTROLLER_AXIS_LEFTY) < -StickThreshold,
    };
    int bits = pressedBits;
    for (int i = 0; i < 4; ++i) {
        bits |= directions[i] ? 1 << i : 0;
    }
    for (int i = 0; i < static_cast<int>(std::size(ButtonOrder)); ++i) {
        // Placeholders must not reach SDL as buttons; the two trigger places get their value from
        // the axes below.
        bool down = ButtonOrder[i] != SDL_CONTROLLER_BUTTON_INVALID && pressed(ButtonOrder[i]);
        if (i == LeftTriggerButton) {
            down = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > StickThreshold;
        } else if (i == RightTriggerButton) {
            down = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > StickThreshold;
        }
        bits |= down ? 1 << (FirstButtonBit + i) : 0;
    }
    return bits;
}
