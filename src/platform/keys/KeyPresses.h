#pragma once
// When each key was last pressed, on the clock NowMilliseconds reads.
#include "platform/keys/KeyCodes.h"

#include <array>

class KeyPresses {
public:
    KeyPresses() { times.fill(-1); }
    void Stamp(int keyCode, int timeMs) {
        if (keyCode >= 0 && keyCode < KeyCodeCount) {
            times[static_cast<std::size_t>(keyCode)] = timeMs;
        }
    }
    // -1 while the key has not been pressed.
    int TimeOf(int keyCode) const { return times[static_cast<std::size_t>(keyCode)]; }

private:
    std::array<int, KeyCodeCount> times;
};
