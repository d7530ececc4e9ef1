#pragma once
#include "core/Lane.h"
#include "core/Singleton.h"
#include "platform/platform.h"

#include <cstdint>
#include <map>

// Pad bits of GetPadState (joypad 1 merged with the keyboard).
enum PadBit : int {
    PadDown = 0,
    PadLeft = 1,
    PadRight = 2,
    PadUp = 3,
    PadButton1 = 4, // Z: confirm
    PadButton2 = 5, // X: back
    PadButton3 = 6,
    PadButton4 = 7,
    PadButton5 = 8,
    PadButton6 = 9,
    PadButton7 = 10,
    PadButton8 = 11,
    PadButton9 = 12, // Escape
    PadButton10 = 13,
};
constexpr int PadBitCount = 28;
constexpr int KeyCodeCount = 256;

// Key codes (DirectInput scan-code numbering) the game names.
constexpr int KeyEscape = 0x01;
constexpr int KeyBackspace = 0x0E;
constexpr int KeyTab = 0x0F;
constexpr int KeyR = 0x13;
constexpr int KeyP = 0x19;
constexpr int KeyD = 0x20;
constexpr int KeyF = 0x21;
constexpr int KeyJ = 0x24;
constexpr int KeyK = 0x25;
constexpr int KeyL = 0x26;
constexpr int KeyZ = 0x2C;
constexpr int KeyX = 0x2D;
constexpr int KeyC = 0x2E;
constexpr int KeyReturn = 0x1C;
constexpr int KeyPageUp = 0xC9;
constexpr int KeyPageDown = 0xD1;
constexpr int KeyLeftAlt = 0x38;
constexpr int KeyRightAlt = 0xB8;
constexpr int KeyF11 = 0x57;
constexpr int KeySlash = 0x35;
constexpr int KeySort = 0x1F;           // S: the order of the select wheel
constexpr int KeyFavourite = 0x32;      // M: mark a favourite
constexpr int KeyFavouritesOnly = 0x2F; // V: only the favourites on the wheel

// The lanes' keys until the player chooses others: F, J, D, K.
constexpr int DefaultLaneKeys[LaneCount] = {KeyF, KeyJ, KeyD, KeyK};

// Per-frame counters of every key and pad bit, and the four lanes fed by them. Tests start afresh
// with `Input::GetInstance() = Input();`.
class Input : public Singleton<Input> {
public:
    Input();

    void Update();
    std::int32_t GetKeyHeld(int code);
    std::int32_t GetKeyReleased(int code);
    std::int32_t GetPadHeld(int bit);
    std::int32_t GetPadReleased(int bit);
    bool HasPad();
    std::int32_t GetLaneHeld(int lane);
    std::int32_t GetLaneReleased(int lane);
    void PressLane(int lane);
    void ReleaseLane(int lane);
    void ClearLaneHeld();
    void ClearLaneReleased();
    void ClearLane(int lane); // the held and released counts of this lane alone
    // Sets what a lane reads as held and released, as a replay does for each update.
    void SetLaneCounts(int lane, std::int32_t held, std::int32_t released);
    int GetLaneKey(int lane);
    void SetLaneKey(int lane, int code);
    int CaptureLaneKey(int lane);
    void LoadKeyConfig();
    bool SaveKeyConfig(); // false when system.ini could not be written
    int OnTouch(int pointCount, std::intptr_t touchHandle);

private:
    std::int32_t padCount;
    unsigned char keyState[KeyCodeCount];
    std::int32_t keyHeld[KeyCodeCount];
    std::int32_t keyReleased[KeyCodeCount];
    std::int32_t laneKey[LaneCount];
    std::int32_t padHeld[PadBitCount];
    std::int32_t padReleased[PadBitCount];
    std::int32_t lanePadBit[LaneCount];

    // Touch: which lane each finger on the screen is in, and the lanes touched since the last
    // Update (so that a tap shorter than a frame still counts once). Update folds both into the
    // lane keys' counters.
    std::map<int, int> touchLaneOfContact;
    bool touchSinceUpdate[LaneCount];
};

int TouchWindowHook(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
