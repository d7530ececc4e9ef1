#pragma once
// Input from a script: keys, joypad buttons, typed text and touches set by the test, touches
// delivered through the window hook at the next PumpMessages.
#include "platform/backend/InputBackend.h"
#include "platform/headless/HeadlessMachine.h"
#include "platform/keys/KeyPresses.h"
#include "platform/keys/TouchTable.h"
#include "platform/keys/TypedText.h"

#include <vector>

class HeadlessInput : public InputBackend, protected virtual HeadlessMachine {
public:
    // A key going down is stamped with the clock's time as its press time.
    void SetKeyDown(int keyCode, bool down);
    void SetPadButtons(int bits) { padButtons = bits; } // joypad bits merged with the keyboard's
    void SetPadCount(int count) { padCount = count; }
    // Controllers of any kind, by the test's own id; their controls stamped with the clock's time and
    // taken as the frame's at the next PumpMessages.
    void AttachPad(int id, const std::string& guid, const std::string& name) {
        pads.Attach(id, {guid, name});
    }
    void DetachPad(int id) { pads.Detach(id); }
    void SetPadControl(int id, int control, bool down) { pads.Set(id, control, down, now); }
    // A contact at client coordinates (pixels), delivered through the window hook at the next
    // PumpMessages as one WM_TOUCH message with every contact added since the last one.
    void AddTouch(int id, int clientX, int clientY, unsigned flags);
    void SetDigitizer(int caps) { digitizer = caps; } // what GetSystemMetrics(SM_DIGITIZER) reports
    // Makes GetTouchInputInfo fail, as when the system cannot hand out the contacts.
    void FailTouchInfo(bool fail) { failTouchInfo = fail; }
    // Text typed now is read by the next TakeTypedText, while text input is on.
    void TypeText(const std::string& text) { typed.Add(text); }

    bool TouchRegistered() const { return touchRegistered; }
    WindowHook InstalledHook() const { return hook; }
    int OpenTouchHandles() const { return touches.Count(); }
    bool TextInputOn() const { return typed.On(); }

    int GetAllKeyStates(unsigned char states[KeyCodeCount]) override;
    int KeyPressTimeMs(int keyCode) override;
    int GetPadCount() override;
    int JoypadBits(int pad) override;
    const PadDevices& Pads() const override { return pads; }
    int SetTextInput(int on) override;
    std::string TakeTypedText() override;

    int GetSystemMetrics(int index) override;
    int SetWindowHook(WindowHook hook) override;
    int RegisterTouchWindow(WindowHandle window, int flags) override;
    int GetTouchInputInfo(std::intptr_t touchHandle, int count, TouchInput* inputs, int recordSize) override;
    int CloseTouchInputHandle(std::intptr_t touchHandle) override;

protected:
    void DeliverTouches();
    void NextPadFrame() { pads.NextFrame(); }

private:
    unsigned char keys[KeyCodeCount] = {};
    KeyPresses presses;
    PadDevices pads;
    int padButtons = 0;
    int padCount = 0;
    int digitizer = 0;
    TypedText typed;
    WindowHook hook = nullptr;
    bool touchRegistered = false;
    bool failTouchInfo = false;
    std::vector<TouchInput> pendingTouches;
    TouchTable touches;
};
