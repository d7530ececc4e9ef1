#pragma once
// The real SDL backend with keys held by a script on top of the keyboard (the pad bits follow the
// keys), so that a run with the real renderer can be driven through the menus without a person at
// the keyboard.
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

    int GetAllKeyStates(unsigned char states[KeyCodeCount]) override {
        SdlBackend::GetAllKeyStates(states);
        for (int key : held) {
            states[key] = 1;
        }
        return 0;
    }

private:
    std::set<int> held;
};

} // namespace menus
