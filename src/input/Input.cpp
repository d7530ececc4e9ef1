/*
 * Turns the state of keyboard, joypad, bound controllers and touch screen into counts of the
 * updates each control has been down or up, and answers for the lanes from them. Update polls the
 * devices; touches arrive in between through the window hook and count as presses of the lane's
 * key. A lane reads its bound controller while that is connected, else the joypad if there is one,
 * else its key.
 */
#include "input/Input.h"

#include "core/settings/SystemIni.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Bit numbers, not masks: they index padHeld and padReleased.
constexpr int lanePadBits[LaneCount] = {PadButton5, PadButton6, PadLeft, PadButton4};
constexpr int noKey = 0;

bool IsKeyCode(int code) {
    return code >= 0 && code < KeyCodeCount;
}

// Down, down, up gives held 1, 2, 0 and released 0, 0, 1, so a 1 marks the update in which the
// change was seen.
void Count(bool down, std::int32_t& held, std::int32_t& released) {
    if (down) {
        held += 1;
        released = 0;
    } else {
        released += 1;
        held = 0;
    }
}

} // namespace

Input::Input()
    : padCount(GetPadCount()), keyState{}, keyHeld{}, keyReleased{}, laneKey{}, padHeld{}, padReleased{},
      lanePadBit{}, laneDevice{-1, -1, -1, -1}, boundHeld{}, boundReleased{}, touchSinceUpdate{} {
    for (int lane = 0; lane < LaneCount; ++lane) {
        laneKey[lane] = DefaultLaneKeys[lane];
        lanePadBit[lane] = lanePadBits[lane];
    }
    LoadKeyConfig();
}

void Input::Update() {
    const int padBits = GetPadState(PadInputKeyAndPad1);
    for (int bit = 0; bit < PadBitCount; ++bit) {
        Count((padBits >> bit & 1) != 0, padHeld[bit], padReleased[bit]);
    }

    // Gathered by key, so a touch counts like the key itself. touchSinceUpdate keeps a tap that
    // began and ended between two updates, which would otherwise be lost.
    bool touched[KeyCodeCount] = {};
    for (int lane = 0; lane < LaneCount; ++lane) {
        touched[laneKey[lane]] = touched[laneKey[lane]] || touchSinceUpdate[lane];
        touchSinceUpdate[lane] = false;
    }
    for (const auto& [contact, lane] : touchLaneOfContact) {
        touched[laneKey[lane]] = true;
    }

    GetAllKeyStates(keyState);
    for (int code = 0; code < KeyCodeCount; ++code) {
        Count(keyState[code] != 0 || touched[code], keyHeld[code], keyReleased[code]);
    }
    UpdateBoundLanes();
    // Comes after the counting, because it knows a new press by a held count of 1.
    IgnoreEarlyPresses();
}

// Holds for the next Update only, which sets it back to -1; `ms` is on the clock of
// KeyPressTimeMs.
void Input::IgnorePressesBefore(int ms) {
    ignoreBeforeMs = ms;
}

void Input::IgnoreEarlyPresses() {
    bool earlyKey = false;
    bool laterKey = false;
    for (int code = 0; code < KeyCodeCount; ++code) {
        // With a limit of 1000, a press stamped 990 is early and one stamped 1005 is not; a press
        // without a stamp (negative) counts as later.
        if (keyHeld[code] == 1 && ignoreBeforeMs >= 0) {
            const int pressedMs = KeyPressTimeMs(code);
            const bool early = pressedMs >= 0 && pressedMs < ignoreBeforeMs;
            keyIgnored[code] = early;
            earlyKey = earlyKey || early;
            laterKey = laterKey || !early;
        }
        // An early press stays ignored for as long as the key is held.
        keyIgnored[code] = keyIgnored[code] && keyHeld[code] > 0;
    }
    // A pad bit does not tell which key set it: when every key that went down went down early, so did
    // the bits that went down with them.
    for (int bit = 0; bit < PadBitCount; ++bit) {
        padIgnored[bit] =
            padHeld[bit] > 0 && (padIgnored[bit] || (padHeld[bit] == 1 && earlyKey && !laterKey));
    }
    ignoreBeforeMs = -1;
}

// A lane bound to a controller that is connected reads that control; the controller is found by its
// GUID each update, so one plugged in again (under a new number) plays on.
void Input::UpdateBoundLanes() {
    std::string guid;
    std::string name;
    for (int lane = 0; lane < LaneCount; ++lane) {
        const PadBinding& binding = padBindings[static_cast<std::size_t>(lane)];
        // Searched afresh each time; of two controllers with the same GUID the lower number wins.
        laneDevice[lane] = -1;
        for (int device = 0; binding.Bound() && device < GetPadDeviceCount() && laneDevice[lane] < 0;
             ++device) {
            if (GetPadDevice(device, guid, name) && guid == binding.guid) {
                laneDevice[lane] = device;
            }
        }
        if (laneDevice[lane] < 0) {
            // Cleared so that a controller plugged in again starts from nothing; meanwhile the
            // lane falls back to the joypad or its key.
            boundHeld[lane] = boundReleased[lane] = 0;
            continue;
        }
        Count(IsPadControlDown(laneDevice[lane], binding.control) != 0, boundHeld[lane], boundReleased[lane]);
    }
}

// Gives a reference so that PressLane can add to the very counter GetLaneHeld reads. `lane` must
// be valid, which the callers check. The choice of source must match LaneReleasedCounter, or a
// lane's two counts would come from different devices.
std::int32_t& Input::LaneHeldCounter(int lane) {
    if (laneDevice[lane] >= 0) {
        return boundHeld[lane];
    }
    return HasPad() ? padHeld[lanePadBit[lane]] : keyHeld[laneKey[lane]];
}

std::int32_t& Input::LaneReleasedCounter(int lane) {
    if (laneDevice[lane] >= 0) {
        return boundReleased[lane];
    }
    return HasPad() ? padReleased[lanePadBit[lane]] : keyReleased[laneKey[lane]];
}

// An ignored press reads as not held, though its counter runs on.
std::int32_t Input::GetKeyHeld(int code) {
    return IsKeyCode(code) && !keyIgnored[code] ? keyHeld[code] : 0;
}
std::int32_t Input::GetKeyReleased(int code) {
    return IsKeyCode(code) ? keyReleased[code] : 0;
}
std::int32_t Input::GetPadHeld(int bit) {
    return bit >= 0 && bit < PadBitCount && !padIgnored[bit] ? padHeld[bit] : 0;
}
std::int32_t Input::GetPadReleased(int bit) {
    return bit >= 0 && bit < PadBitCount ? padReleased[bit] : 0;
}
bool Input::HasPad() {
    return padCount != 0;
}

std::int32_t Input::GetLaneHeld(int lane) {
    return IsLane(lane) ? LaneHeldCounter(lane) : 0;
}

std::int32_t Input::GetLaneReleased(int lane) {
    return IsLane(lane) ? LaneReleasedCounter(lane) : 0;
}

// Lasts until the next Update, where Count goes by the real state: a lane that is up drops back to
// 0, one that is down counts on from the raised number.
void Input::PressLane(int lane) {
    if (IsLane(lane)) {
        LaneHeldCounter(lane) += 1;
    }
}

void Input::ReleaseLane(int lane) {
    if (IsLane(lane)) {
        LaneReleasedCounter(lane) += 1;
    }
}

// All three sources are cleared, whichever the lane reads now. A key still down counts from 1
// again at the next Update and so looks newly pressed.
void Input::ClearLaneHeld() {
    for (int lane = 0; lane < LaneCount; ++lane) {
        padHeld[lanePadBit[lane]] = 0;
        keyHeld[laneKey[lane]] = 0;
        boundHeld[lane] = 0;
    }
}

void Input::ClearLaneReleased() {
    for (int lane = 0; lane < LaneCount; ++lane) {
        padReleased[lanePadBit[lane]] = 0;
        keyReleased[laneKey[lane]] = 0;
        boundReleased[lane] = 0;
    }
}

std::string Input::LaneGuid(int lane) const {
    return LaneDevice(lane) >= 0 ? padBindings[static_cast<std::size_t>(lane)].guid : std::string();
}

int Input::LaneLatencyMs(int lane) const {
    return LaneDevice(lane) >= 0 ? padBindings[static_cast<std::size_t>(lane)].latencyMs : 0;
}

// The latency belongs to the controller, so every lane bound to it changes. The limited value is
// passed on for saving even when no lane uses that GUID.
bool Input::SetPadLatency(const std::string& guid, int latencyMs) {
    const int kept = std::clamp(latencyMs, -MaxPadLatencyMs, MaxPadLatencyMs);
    for (PadBinding& binding : padBindings) {
        binding.latencyMs = binding.guid == guid ? kept : binding.latencyMs;
    }
    return SavePadLatency(guid, kept);
}

int Input::LanePressTimeMs(int lane) {
    if (!IsLane(lane)) {
        return -1;
    }
    if (laneDevice[lane] >= 0) {
        return PadControlPressTimeMs(laneDevice[lane], padBindings[static_cast<std::size_t>(lane)].control);
    }
    // Joypad 1's buttons come without stamps: the key's would be of another press.
    return HasPad() ? -1 : KeyPressTimeMs(laneKey[lane]);
}

int Input::GetLaneKey(int lane) {
    return IsLane(lane) ? laneKey[lane] : noKey;
}

void Input::SetLaneKey(int lane, int code) {
    if (IsLane(lane)) {
        laneKey[lane] = IsKeyCode(code) ? code : noKey;
        // A binding would win over the key, so it is dropped; the next Update lets go of the
        // controller.
        padBindings[static_cast<std::size_t>(lane)] = PadBinding{};
    }
}

int Input::CaptureLaneKey(int lane) {
    if (!IsLane(lane)) {
        return 0;
    }
    PadBinding& binding = padBindings[static_cast<std::size_t>(lane)];
    int device = -1;
    int control = -1;
    std::string guid;
    std::string name;
    if (FirstPadControlPressed(&device, &control) == 1 && GetPadDevice(device, guid, name)) {
        // The lane's key is left alone: it serves again when the controller is unplugged.
        binding = {guid, control, name};
        return 1;
    }
    // Keys that act on every screen never become a lane: Escape pauses a play (a lane on it could
    // not be played), and the full-screen keys F11, Enter while Alt is down, and Alt itself, which
    // comes down first.
    const bool alt = keyHeld[KeyLeftAlt] > 0 || keyHeld[KeyRightAlt] > 0;
    for (int code = 0; code < KeyCodeCount; ++code) {
        const bool reservedKey = code == KeyEscape || code == KeyF11 || code == KeyLeftAlt ||
                                 code == KeyRightAlt || (alt && code == KeyReturn);
        // Only a press new in this update counts, so a key held since before is not taken; of two
        // pressed together the lower code wins.
        if (keyHeld[code] == 1 && !reservedKey) {
            laneKey[lane] = code;
            binding = PadBinding{};
            return 1;
        }
    }
    return 0;
}

void Input::LoadKeyConfig() {
    for (int lane = 0; lane < LaneCount; ++lane) {
        const int code = SystemIni::ReadInt(SystemIni::LaneKeys[lane], 0);
        // A value no key has would index past the counters: such a lane has no key.
        laneKey[lane] = IsKeyCode(code) ? code : noKey;
    }
    padBindings = LoadPadBindings();
}

bool Input::SaveKeyConfig() {
    bool saved = true;
    for (int lane = 0; lane < LaneCount; ++lane) {
        // Write comes before `saved`, so one failure does not keep the other lanes from being
        // written.
        saved = SystemIni::Write(SystemIni::LaneKeys[lane], std::to_string(laneKey[lane])) && saved;
    }
    return SavePadBindings(padBindings) && saved;
}

int Input::OnTouch(int pointCount, std::intptr_t touchHandle) {
    std::vector<TouchInput> points(static_cast<std::size_t>(pointCount > 0 ? pointCount : 0));
    if (!points.empty() && GetTouchInputInfo(touchHandle, pointCount, points.data(),
                                             static_cast<int>(sizeof(TouchInput))) != 0) {
        for (const TouchInput& point : points) {
            // Touch positions come in hundredths of a screen pixel: 64000 is pixel 640.
            Point client{point.x / 100, point.y / 100};
            ScreenToClient(GetMainWindow(), &client);
            const int lane = LaneAt(client.x, client.y);
            // A lifted finger, or one that left the field, touches no lane any more.
            if ((point.flags & TOUCHEVENTF_UP) != 0 || lane < 0) {
                // touchSinceUpdate is left set, so a tap already over still counts in the next
                // Update.
                touchLaneOfContact.erase(point.id);
                continue;
            }
            touchLaneOfContact[point.id] = lane;
            touchSinceUpdate[lane] = true;
        }
    }
    // Closed even when reading the points failed, or the handle would leak.
    CloseTouchInputHandle(touchHandle);
    return pointCount;
}

int TouchWindowHook(WindowHandle, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == WM_TOUCH) {
        // The low word of wParam is the number of points, lParam the touch handle, which OnTouch
        // closes.
        Input::GetInstance().OnTouch(static_cast<int>(wParam & 0xFFFF), lParam);
    }
    return 0;
}
