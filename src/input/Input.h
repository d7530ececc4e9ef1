#pragma once
#include "core/Lane.h"
#include "core/Singleton.h"
#include "input/PadBinding.h"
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

// The keys the game names, by what they do where the name alone does not say it.
constexpr int KeyEscape = keys::Escape;
constexpr int KeyBackspace = keys::Backspace;
constexpr int KeyTab = keys::Tab;
constexpr int KeyR = keys::R;
constexpr int KeyP = keys::P;
constexpr int KeyD = keys::D;
constexpr int KeyF = keys::F;
constexpr int KeyJ = keys::J;
constexpr int KeyK = keys::K;
constexpr int KeyL = keys::L;
constexpr int KeyZ = keys::Z;
constexpr int KeyX = keys::X;
constexpr int KeyC = keys::C;
constexpr int KeyReturn = keys::Return;
constexpr int KeyPageUp = keys::PageUp;
constexpr int KeyPageDown = keys::PageDown;
constexpr int KeyLeftAlt = keys::LeftAlt;
constexpr int KeyRightAlt = keys::RightAlt;
constexpr int KeyF11 = keys::F11;
constexpr int KeySlash = keys::Slash;
constexpr int KeySort = keys::S;           // the order of the select wheel
constexpr int KeyFavourite = keys::M;      // mark a favourite
constexpr int KeyFavouritesOnly = keys::V; // only the favourites on the wheel
constexpr int KeyUseOffset = keys::O;      // the result's AUDIO_OFFSET suggestion taken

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
    int GetLaneKey(int lane);
    void SetLaneKey(int lane, int code);
    // The next key, or button or hat direction of any controller, pressed becomes the lane's.
    int CaptureLaneKey(int lane);
    // A screen became ready at `ms` (NowMilliseconds): a key the next Update finds newly down that went
    // down before then (typed while the screen was still coming in, or while a long frame kept the
    // game busy) is not its key, so it reads as up until it is let go; so do the pad bits that went
    // down with such keys alone.
    void IgnorePressesBefore(int ms);
    // When the lane's key or control last went down, on the clock NowMilliseconds reads; -1 never.
    int LanePressTimeMs(int lane);
    // The controller playing the lane, connected now; -1 when its key (or the joypad) plays it.
    int LaneDevice(int lane) const { return IsLane(lane) ? laneDevice[lane] : -1; }
    // The GUID of that controller (empty for the keys), and how much later than the keyboard it reports.
    std::string LaneGuid(int lane) const;
    int LaneLatencyMs(int lane) const;
    // Keeps a controller's latency for the lanes it plays; false when it could not be saved.
    bool SetPadLatency(const std::string& guid, int latencyMs);
    void LoadKeyConfig();
    bool SaveKeyConfig(); // false when system.ini could not be written
    int OnTouch(int pointCount, std::intptr_t touchHandle);

private:
    void IgnoreEarlyPresses(); // the end of Update

    std::int32_t padCount;
    unsigned char keyState[KeyCodeCount];
    std::int32_t keyHeld[KeyCodeCount];
    std::int32_t keyReleased[KeyCodeCount];
    std::int32_t laneKey[LaneCount];
    std::int32_t padHeld[PadBitCount];
    std::int32_t padReleased[PadBitCount];
    std::int32_t lanePadBit[LaneCount];
    int ignoreBeforeMs = -1;            // for the next Update; -1 none
    bool keyIgnored[KeyCodeCount] = {}; // went down before the screen was ready, not let go since
    bool padIgnored[PadBitCount] = {};
    // Lanes played by a controller's control, while that controller is connected.
    PadBindings padBindings;
    int laneDevice[LaneCount];
    std::int32_t boundHeld[LaneCount];
    std::int32_t boundReleased[LaneCount];

    void UpdateBoundLanes();
    std::int32_t& LaneHeldCounter(int lane);
    std::int32_t& LaneReleasedCounter(int lane);

    // Touch: which lane each finger on the screen is in, and the lanes touched since the last
    // Update (so that a tap shorter than a frame still counts once). Update folds both into the
    // lane keys' counters.
    std::map<int, int> touchLaneOfContact;
    bool touchSinceUpdate[LaneCount];
};

int TouchWindowHook(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
