#pragma once
// Text typed while text input is on, kept until it is taken.
#include <string>

class TypedText {
public:
    bool On() const { return on; }
    // Turning it on or off forgets what was typed before.
    void Switch(bool newOn) {
        on = newOn;
        text.clear();
    }
    void Add(const std::string& typed) {
        if (on) {
            text += typed;
        }
    }
    std::string Take() {
        std::string taken;
        taken.swap(text);
        return taken;
    }

private:
    bool on = false;
    std::string text;
};
