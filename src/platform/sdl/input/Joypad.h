#pragma once
// Joypad 1: the first game controller SDL knows, taken again when one is plugged in later.
#include <SDL.h>

class Joypad {
public:
    Joypad() = default;
    ~Joypad();
    Joypad(const Joypad&) = delete;
    Joypad& operator=(const Joypad&) = delete;

    void OpenFirst();
    // Forgets the buttons pressed during the previous frame.
    void BeginFrame();
    void HandleEvent(const SDL_Event& event);
    void Close();
    // Controllers connected now.
    int Count() const;
    // Bits of the pad state: 0 down, 1 left, 2 right, 3 up, 4.. buttons 1..; a button pressed since
    // BeginFrame counts as down even when it is up again.
    int Bits() const;

private:
    SDL_GameController* controller = nullptr;
    int pressedBits = 0;
};
