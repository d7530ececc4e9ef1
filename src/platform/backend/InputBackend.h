#pragma once
// Keyboard, joypad, typed text and touch. The keyboard's pad bits and single keys are read from
// GetAllKeyStates by platform.cpp, so a backend only says which keys are down.
#include "platform/keys/PadDevices.h"
#include "platform/platform.h"

#include <cstdint>
#include <string>

class InputBackend {
public:
    virtual ~InputBackend() = default;

    virtual int GetAllKeyStates(unsigned char states[KeyCodeCount]) = 0;
    virtual int KeyPressTimeMs(int keyCode) = 0;
    virtual int GetPadCount() = 0;
    virtual int JoypadBits(int pad) = 0; // the buttons of joypad `pad` (1 the first), 0 for none
    virtual const PadDevices& Pads() const = 0;
    virtual int SetTextInput(int on) = 0;
    virtual std::string TakeTypedText() = 0;

    // Touch: whether there is a digitizer, and the WM_TOUCH messages of the main window.
    virtual int GetSystemMetrics(int index) = 0;
    virtual int SetWindowHook(WindowHook hook) = 0;
    virtual int RegisterTouchWindow(WindowHandle window, int flags) = 0;
    virtual int GetTouchInputInfo(std::intptr_t touchHandle, int count, TouchInput* inputs,
                                  int recordSize) = 0;
    virtual int CloseTouchInputHandle(std::intptr_t touchHandle) = 0;
};
