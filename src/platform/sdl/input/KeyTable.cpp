/*
 * Translates key numbers both ways between SDL scancodes and the game's key codes. One list of
 * pairs, KeyPairs, is the source for two lookup arrays, which are built together on the first
 * lookup and only read afterwards. Both public functions check their argument against the array
 * bounds first, so a number out of range gets the same answer as a key that is not listed.
 */
#include "platform/sdl/input/KeyTable.h"

#include "platform/keys/KeyCodes.h"

#include <array>
#include <utility>

namespace {

// Scancodes name positions on the keyboard, not letters: the key right of Tab gives keys::Q
// whatever the player's layout prints on it. To add a key, add a pair here and both directions
// follow. Order matters only where a value occurs twice, as keys::Mute does.
constexpr std::pair<SDL_Scancode, int> KeyPairs[] = {
    {SDL_SCANCODE_ESCAPE, keys::Escape},
    {SDL_SCANCODE_1, keys::Digit1},
    {SDL_SCANCODE_2, keys::Digit2},
    {SDL_SCANCODE_3, keys::Digit3},
    {SDL_SCANCODE_4, keys::Digit4},
    {SDL_SCANCODE_5, keys::Digit5},
    {SDL_SCANCODE_6, keys::Digit6},
    {SDL_SCANCODE_7, keys::Digit7},
    {SDL_SCANCODE_8, keys::Digit8},
    {SDL_SCANCODE_9, keys::Digit9},
    {SDL_SCANCODE_0, keys::Digit0},
    {SDL_SCANCODE_MINUS, keys::Minus},
    {SDL_SCANCODE_EQUALS, keys::Equals},
    {SDL_SCANCODE_BACKSPACE, keys::Backspace},
    {SDL_SCANCODE_TAB, keys::Tab},
    {SDL_SCANCODE_Q, keys::Q},
    {SDL_SCANCODE_W, keys::W},
    {SDL_SCANCODE_E, keys::E},
    {SDL_SCANCODE_R, keys::R},
    {SDL_SCANCODE_T, keys::T},
    {SDL_SCANCODE_Y, keys::Y},
    {SDL_SCANCODE_U, keys::U},
    {SDL_SCANCODE_I, keys::I},
    {SDL_SCANCODE_O, keys::O},
    {SDL_SCANCODE_P, keys::P},
    {SDL_SCANCODE_LEFTBRACKET, keys::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, keys::RightBracket},
    {SDL_SCANCODE_RETURN, keys::Return},
    {SDL_SCANCODE_LCTRL, keys::LeftControl},
    {SDL_SCANCODE_A, keys::A},
    {SDL_SCANCODE_S, keys::S},
    {SDL_SCANCODE_D, keys::D},
    {SDL_SCANCODE_F, keys::F},
    {SDL_SCANCODE_G, keys::G},
    {SDL_SCANCODE_H, keys::H},
    {SDL_SCANCODE_J, keys::J},
    {SDL_SCANCODE_K, keys::K},
    {SDL_SCANCODE_L, keys::L},
    {SDL_SCANCODE_SEMICOLON, keys::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, keys::Apostrophe},
    {SDL_SCANCODE_GRAVE, keys::Grave},
    {SDL_SCANCODE_LSHIFT, keys::LeftShift},
    {SDL_SCANCODE_BACKSLASH, keys::Backslash},
    {SDL_SCANCODE_Z, keys::Z},
    {SDL_SCANCODE_X, keys::X},
    {SDL_SCANCODE_C, keys::C},
    {SDL_SCANCODE_V, keys::V},
    {SDL_SCANCODE_B, keys::B},
    {SDL_SCANCODE_N, keys::N},
    {SDL_SCANCODE_M, keys::M},
    {SDL_SCANCODE_COMMA, keys::Comma},
    {SDL_SCANCODE_PERIOD, keys::Period},
    {SDL_SCANCODE_SLASH, keys::Slash},
    {SDL_SCANCODE_RSHIFT, keys::RightShift},
    {SDL_SCANCODE_KP_MULTIPLY, keys::NumpadMultiply},
    {SDL_SCANCODE_LALT, keys::LeftAlt},
    {SDL_SCANCODE_SPACE, keys::Space},
    {SDL_SCANCODE_CAPSLOCK, keys::CapsLock},
    {SDL_SCANCODE_F1, keys::F1},
    {SDL_SCANCODE_F2, keys::F2},
    {SDL_SCANCODE_F3, keys::F3},
    {SDL_SCANCODE_F4, keys::F4},
    {SDL_SCANCODE_F5, keys::F5},
    {SDL_SCANCODE_F6, keys::F6},
    {SDL_SCANCODE_F7, keys::F7},
    {SDL_SCANCODE_F8, keys::F8},
    {SDL_SCANCODE_F9, keys::F9},
    {SDL_SCANCODE_F10, keys::F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, keys::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, keys::ScrollLock},
    {SDL_SCANCODE_KP_7, keys::Numpad7},
    {SDL_SCANCODE_KP_8, keys::Numpad8},
    {SDL_SCANCODE_KP_9, keys::Numpad9},
    {SDL_SCANCODE_KP_MINUS, keys::NumpadMinus},
    {SDL_SCANCODE_KP_4, keys::Numpad4},
    {SDL_SCANCODE_KP_5, keys::Numpad5},
    {SDL_SCANCODE_KP_6, keys::Numpad6},
    {SDL_SCANCODE_KP_PLUS, keys::NumpadPlus},
    {SDL_SCANCODE_KP_1, keys::Numpad1},
    {SDL_SCANCODE_KP_2, keys::Numpad2},
    {SDL_SCANCODE_KP_3, keys::Numpad3},
    {SDL_SCANCODE_KP_0, keys::Numpad0},
    {SDL_SCANCODE_KP_PERIOD, keys::NumpadPeriod},
    {SDL_SCANCODE_NONUSBACKSLASH, keys::Oem102},
    {SDL_SCANCODE_F11, keys::F11},
    {SDL_SCANCODE_F12, keys::F12},
    {SDL_SCANCODE_F13, keys::F13},
    {SDL_SCANCODE_F14, keys::F14},
    {SDL_SCANCODE_F15, keys::F15},
    {SDL_SCANCODE_INTERNATIONAL2, keys::Kana},
    {SDL_SCANCODE_INTERNATIONAL1, keys::Ro},
    {SDL_SCANCODE_INTERNATIONAL4, keys::Henkan},
    {SDL_SCANCODE_INTERNATIONAL5, keys::Muhenkan},
    {SDL_SCANCODE_INTERNATIONAL3, keys::Yen},
    {SDL_SCANCODE_KP_COMMA, keys::NumpadComma},
    {SDL_SCANCODE_KP_EQUALS, keys::NumpadEquals},
    {SDL_SCANCODE_AUDIOPREV, keys::PrevTrack},
    {SDL_SCANCODE_KP_AT, keys::NumpadAt},
    {SDL_SCANCODE_KP_COLON, keys::NumpadColon},
    {SDL_SCANCODE_STOP, keys::Stop},
    {SDL_SCANCODE_AUDIONEXT, keys::NextTrack},
    {SDL_SCANCODE_KP_ENTER, keys::NumpadEnter},
    {SDL_SCANCODE_RCTRL, keys::RightControl},
    {SDL_SCANCODE_AUDIOMUTE, keys::Mute},
    {SDL_SCANCODE_MUTE, keys::Mute},
    {SDL_SCANCODE_CALCULATOR, keys::Calculator},
    {SDL_SCANCODE_AUDIOPLAY, keys::PlayPause},
    {SDL_SCANCODE_AUDIOSTOP, keys::MediaStop},
    {SDL_SCANCODE_VOLUMEDOWN, keys::VolumeDown},
    {SDL_SCANCODE_VOLUMEUP, keys::VolumeUp},
    {SDL_SCANCODE_AC_HOME, keys::WebHome},
    {SDL_SCANCODE_KP_DIVIDE, keys::NumpadDivide},
    {SDL_SCANCODE_PRINTSCREEN, keys::PrintScreen},
    {SDL_SCANCODE_RALT, keys::RightAlt},
    {SDL_SCANCODE_PAUSE, keys::Pause},
    {SDL_SCANCODE_HOME, keys::Home},
    {SDL_SCANCODE_UP, keys::Up},
    {SDL_SCANCODE_PAGEUP, keys::PageUp},
    {SDL_SCANCODE_LEFT, keys::Left},
    {SDL_SCANCODE_RIGHT, keys::Right},
    {SDL_SCANCODE_END, keys::End},
    {SDL_SCANCODE_DOWN, keys::Down},
    {SDL_SCANCODE_PAGEDOWN, keys::PageDown},
    {SDL_SCANCODE_INSERT, keys::Insert},
    {SDL_SCANCODE_DELETE, keys::Delete},
    {SDL_SCANCODE_LGUI, keys::LeftWindows},
    {SDL_SCANCODE_RGUI, keys::RightWindows},
    {SDL_SCANCODE_APPLICATION, keys::Apps},
    {SDL_SCANCODE_POWER, keys::Power},
    {SDL_SCANCODE_SLEEP, keys::Sleep},
    {SDL_SCANCODE_AC_SEARCH, keys::WebSearch},
    {SDL_SCANCODE_AC_BOOKMARKS, keys::WebFavorites},
    {SDL_SCANCODE_AC_REFRESH, keys::WebRefresh},
    {SDL_SCANCODE_AC_STOP, keys::WebStop},
    {SDL_SCANCODE_AC_FORWARD, keys::WebForward},
    {SDL_SCANCODE_AC_BACK, keys::WebBack},
    {SDL_SCANCODE_COMPUTER, keys::MyComputer},
    {SDL_SCANCODE_MAIL, keys::Mail},
    {SDL_SCANCODE_MEDIASELECT, keys::MediaSelect},
};

// Both directions as plain arrays, so that a lookup is one index; that suits EndInputFrame, which
// looks up every scancode once a frame.
struct Tables {
    // Indexed by key code, so each second value in KeyPairs has to lie below KeyCodeCount; the
    // constructor does not check it.
    std::array<SDL_Scancode, KeyCodeCount> scancodeOfKey{};
    // Starts as all zeros, and 0 is the answer for a scancode without a key code, so unlisted keys
    // need no further handling.
    std::array<int, SDL_NUM_SCANCODES> keyOfScancode{};

    Tables() {
        // Key codes that no pair names keep this value, and ScancodeOf hands it on as its "no such
        // key" answer.
        scancodeOfKey.fill(SDL_SCANCODE_UNKNOWN);
        // Where two SDL keys share a number, the first one listed answers the reverse question.
        for (auto it = std::rbegin(KeyPairs); it != std::rend(KeyPairs); ++it) {
            // Walking backwards makes the earliest pair write last and so win. Both
            // SDL_SCANCODE_AUDIOMUTE and SDL_SCANCODE_MUTE lead to keys::Mute, but keys::Mute
            // leads back to SDL_SCANCODE_AUDIOMUTE, the first of the two in the list.
            scancodeOfKey[it->second] = it->first;
            keyOfScancode[it->first] = it->second;
        }
    }
};

// The static local is built once, on the first call, and C++ makes that initialisation safe even
// when threads race for it. It also spares the table any dependence on the order in which other
// static objects are built.
const Tables& TheTables() {
    static const Tables tables;
    return tables;
}

} // namespace

int KeyTable::KeyCodeOf(SDL_Scancode scancode) {
    // An SDL_Scancode can hold any number cast to it, as EndInputFrame does with its loop counter,
    // so the range is checked before the array is indexed.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
        return 0;
    }
    return TheTables().keyOfScancode[scancode];
}

// The reverse of KeyCodeOf except for shared key codes: SDL_SCANCODE_MUTE goes to keys::Mute and
// comes back as SDL_SCANCODE_AUDIOMUTE.
SDL_Scancode KeyTable::ScancodeOf(int keyCode) {
    // Code 0 passes this check and is looked up like the others; only negative codes and those
    // from KeyCodeCount upwards are turned away here.
    if (keyCode < 0 || keyCode >= KeyCodeCount) {
        return SDL_SCANCODE_UNKNOWN;
    }
    return TheTables().scancodeOfKey[keyCode];
}
