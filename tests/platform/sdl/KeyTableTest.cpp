/*
 * Checks the lookup between SDL scancodes and the game's key codes in both directions. A
 * hand-written list of pairs pins down known keys first. A sweep over the whole scancode range
 * then checks that each code fits in 0 to 255 and that 0 stands for no key.
 */
#include "platform/sdl/input/KeyTable.h"

#include <gtest/gtest.h>

#include <set>

TEST(KeyTableTest, KeysTheGameNamesHaveTheirDirectInputNumbers) {
    struct Case {
        SDL_Scancode scancode;
        int keyCode;
    };
    const Case cases[] = {
        {SDL_SCANCODE_F, 0x21},        {SDL_SCANCODE_J, 0x24},         {SDL_SCANCODE_D, 0x20},
        {SDL_SCANCODE_K, 0x25},        {SDL_SCANCODE_Z, 0x2C},         {SDL_SCANCODE_X, 0x2D},
        {SDL_SCANCODE_ESCAPE, 0x01},   {SDL_SCANCODE_UP, 0xC8},        {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_LEFT, 0xCB},     {SDL_SCANCODE_RIGHT, 0xCD},     {SDL_SCANCODE_KP_2, 0x50},
        {SDL_SCANCODE_KP_4, 0x4B},     {SDL_SCANCODE_KP_6, 0x4D},      {SDL_SCANCODE_KP_8, 0x48},
        {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_A, 0x1E},        {SDL_SCANCODE_S, 0x1F},         {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_F12, 0x58},      {SDL_SCANCODE_DELETE, 0xD3},    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyTable::KeyCodeOf(c.scancode), c.keyCode) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(KeyTable::ScancodeOf(c.keyCode), c.scancode) << c.keyCode;
    }
}

TEST(KeyTableTest, EveryNumberedKeyMapsBackToItselfAndNoNumberIsOutOfRange) {
    std::set<int> numbered;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        const int keyCode = KeyTable::KeyCodeOf(static_cast<SDL_Scancode>(scancode));
        ASSERT_GE(keyCode, 0);
        ASSERT_LE(keyCode, 255);
        if (keyCode != 0) {
            numbered.insert(keyCode);
            // The round trip is compared by key code and not by scancode, so two scancodes that
            // share one number would still pass.
            EXPECT_EQ(KeyTable::KeyCodeOf(KeyTable::ScancodeOf(keyCode)), keyCode) << scancode;
        }
    }
    // Letters, digits, F1..F15, the numeric pad, the navigation block and the modifiers at least.
    EXPECT_GE(numbered.size(), 120u);
    // 0 means no key in both directions. 256 and -1 lie just outside the range on either side and
    // have to come back as SDL_SCANCODE_UNKNOWN like any number without a key.
    EXPECT_EQ(KeyTable::KeyCodeOf(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(KeyTable::ScancodeOf(0), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(KeyTable::ScancodeOf(256), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(KeyTable::ScancodeOf(-1), SDL_SCANCODE_UNKNOWN);
}
