#pragma once
// Every joystick SDL knows (game controllers too, read as the joysticks they are), opened as it is
// plugged in and closed as it goes, with its buttons and hat directions kept as PadDevices.
#include "platform/keys/PadDevices.h"

#include <SDL.h>

#include <map>

class Joysticks {
public:
    Joysticks() = default;
    ~Joysticks();
    Joysticks(const Joysticks&) = delete;
    Joysticks& operator=(const Joysticks&) = delete;

    void HandleEvent(const SDL_Event& event);
    void NextFrame() { pads.NextFrame(); }
    void Close();
    const PadDevices& Pads() const { return pads; }

private:
    void Open(int deviceIndex);
    void MoveHat(const SDL_JoyHatEvent& hat);

    std::map<SDL_JoystickID, SDL_Joystick*> open;
    std::map<std::pair<SDL_JoystickID, int>, Uint8> hats; // each hat's last position
    PadDevices pads;
};
