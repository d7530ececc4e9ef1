#pragma once
// The real SDL backend with keys held by a script on top of the keyboard, so that a run with the real
// renderer can be driven through the menus without a person at the keyboard.
#include "platform/keys/PadMapping.h"
#include "platform/sdl/SdlBackend.h"

#include <algorithm>
#include <set>

namespace menus {

class ScriptedSdl : public SdlBackend {
public:
    void SetKeyDown(int keyCode, bool down) {
        if (down) {
            held.insert(keyCode);
        } else {
            held.erase(keyCode);
        }
    }

    int GetAllKeyStates(unsigned char states[256]) override {
        SdlBackend::GetAllKeyStates(states);
        for (int key : held) {
            states[key] = 1;
        }
        return 0;
    }
    int GetPadState(int selector) override {
        unsigned char states[256] = {};
        for (int key : held) {
            states[key] = 1;
        }
        return SdlBackend::GetPadState(selector) | ((selector & 0x1000) != 0 ? PadBitsFromKeys(states) : 0);
    }

private:
    std::set<int> held;
};

} // namespace menus
