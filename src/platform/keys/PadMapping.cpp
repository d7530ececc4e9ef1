#include "platform/keys/PadMapping.h"

#include "platform/keys/KeyCodes.h"

namespace {

struct KeyToPadBit {
    int keyCode;
    int bit;
};

// Arrows and the numeric pad give the directions; letters and Escape/Space the buttons.
constexpr KeyToPadBit keyToPadBit[] = {
    {keys::Down, 0},    {keys::Numpad2, 0}, // PadDown
    {keys::Left, 1},    {keys::Numpad4, 1}, // PadLeft
    {keys::Right, 2},   {keys::Numpad6, 2}, // PadRight
    {keys::Up, 3},      {keys::Numpad8, 3}, // PadUp
    {keys::Z, 4},                           // PadButton1
    {keys::X, 5},                           // PadButton2
    {keys::C, 6},                           // PadButton3
    {keys::A, 7},                           // PadButton4
    {keys::S, 8},                           // PadButton5
    {keys::D, 9},                           // PadButton6
    {keys::Q, 10},                          // PadButton7
    {keys::W, 11},                          // PadButton8
    {keys::Escape, 12},                     // PadButton9
    {keys::Space, 13},                      // PadButton10
};

} // namespace

int PadBitsFromKeys(const unsigned char keyStates[KeyCodeCount]) {
    int bits = 0;
    for (const KeyToPadBit& entry : keyToPadBit) {
        if (keyStates[entry.keyCode] != 0) {
            bits |= 1 << entry.bit;
        }
    }
    return bits;
}
