#pragma once
// Keyboard, joypad, typed text and touch through SDL's events. The keyboard is read through the key
// table once a frame, when the frame's events are in.
#include "platform/backend/InputBackend.h"
#include "platform/keys/KeyPresses.h"
#include "platform/keys/TouchTable.h"
#include "platform/keys/TypedText.h"
#include "platform/sdl/input/Joypad.h"
#include "platform/sdl/input/Joysticks.h"

#include <SDL.h>

#include <array>
#include <vector>

class SdlVideo;

class SdlInput : public InputBackend {
public:
    explicit SdlInput(SdlVideo& video) : video(video) {}

    int GetAllKeyStates(unsigned char states[KeyCodeCount]) override;
    int KeyPressTimeMs(int keyCode) override;
    int GetPadCount() override;
    int JoypadBits(int pad) override;
    const PadDevices& Pads() const override { return joysticks.Pads(); }
    int SetTextInput(int on) override;
    std::string TakeTypedText() override;

    int GetSystemMetrics(int index) override;
    int SetWindowHook(WindowHook hook) override;
    int RegisterTouchWindow(WindowHandle window, int flags) override;
    int GetTouchInputInfo(std::intptr_t touchHandle, int count, TouchInput* inputs, int recordSize) override;
    int CloseTouchInputHandle(std::intptr_t touchHandle) override;

protected:
    void OpenDevices(bool withVideo, bool withJoypads);
    void CloseDevices();
    void BeginInputFrame();
    void HandleInputEvent(const SDL_Event& event);
    // After the frame's events: maps the keyboard and hands the touches to the window hook.
    void EndInputFrame();

private:
    TouchInput ContactOf(const SDL_TouchFingerEvent& finger) const;

    SdlVideo& video;
    bool videoStarted = false;
    // Keys pressed since the last frame: a tap that is down and up again between two frames still
    // reads as down for one frame.
    std::array<bool, SDL_NUM_SCANCODES> keysWentDown{};
    std::array<unsigned char, KeyCodeCount> mappedKeys{}; // the keyboard of this frame
    KeyPresses presses;
    TypedText typed;
    Joypad joypad;
    Joysticks joysticks;
    WindowHook hook = nullptr;
    bool touchRegistered = false;
    std::vector<TouchInput> contacts; // since the frame began
    TouchTable touches;
};
