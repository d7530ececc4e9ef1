#include "platform/keys/PadMapping.h"

namespace {

struct KeyToPadBit {
    int keyCode;
    int bit;
};

// Arrows and the numeric pad give the directions; letters and Escape/Space the buttons.
constexpr KeyToPadBit keyToPadBit[] = {
    {0xD0, 0},  {0x50, 0}, // PadDown: Down arrow, numeric-pad 2
    {0xCB, 1},  {0x4B, 1}, // PadLeft: Left arrow, numeric-pad 4
    {0xCD, 2},  {0x4D, 2}, // PadRight: Right arrow, numeric-pad 6
    {0xC8, 3},  {0x48, 3}, // PadUp: Up arrow, numeric-pad 8
    {0x2C, 4},             // PadButton1: Z
    {0x2D, 5},             // PadButton2: X
    {0x2E, 6},             // PadButton3: C
    {0x1E, 7},             // PadButton4: A
    {0x1F, 8},             // PadButton5: S
    {0x20, 9},             // PadButton6: D
    {0x10, 10},            // PadButton7: Q
    {0x11, 11},            // PadButton8: W
    {0x01, 12},            // PadButton9: Escape
    {0x39, 13},            // PadButton10: Space
};

} // namespace

int PadBitsFromKeys(const unsigned char keyStates[256]) {
    int bits = 0;
    for (const KeyToPadBit& entry : keyToPadBit) {
        if (keyStates[entry.keyCode] != 0) {
            bits |= 1 << entry.bit;
        }
    }
    return bits;
}
