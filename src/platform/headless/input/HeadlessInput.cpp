/*
 * Turns scripted keys and touches into the answers the input backend gives. Key changes show at
 * once in the key states, while touches wait in pendingTouches until DeliverTouches passes them to
 * the installed hook as one message. The hook receives a handle from the touch table, with which
 * GetTouchInputInfo reads the contacts and CloseTouchInputHandle closes them.
 */
#include "platform/headless/input/HeadlessInput.h"

#include "platform/headless/video/HeadlessVideo.h"

#include <algorithm>

void HeadlessInput::SetKeyDown(int keyCode, bool down) {
    if (keyCode >= 0 && keyCode < KeyCodeCount) {
        // Only a change from up to down is stamped, so setting a held key down again keeps its
        // first press time.
        if (down && keys[keyCode] == 0) {
            presses.Stamp(keyCode, now);
        }
        keys[keyCode] = down ? 1 : 0;
    }
}

void HeadlessInput::AddTouch(int id, int clientX, int clientY, unsigned flags) {
    // Stored in hundredths of a pixel on the simulated screen: client (10, 20) becomes (21000,
    // 12000).
    pendingTouches.push_back({(clientX + HeadlessVideo::WindowOriginX) * 100,
                              (clientY + HeadlessVideo::WindowOriginY) * 100, id, flags});
}

void HeadlessInput::DeliverTouches() {
    if (pendingTouches.empty()) {
        return;
    }
    // Taken out before the hook runs, so a touch added by the hook waits for the next delivery.
    std::vector<TouchInput> contacts = std::move(pendingTouches);
    pendingTouches.clear();
    // An unregistered window gets no touch messages at all.
    if (touchRegistered && hook != nullptr) {
        // Read before the call, as arguments may be evaluated in any order and the move could
        // empty contacts first.
        const auto count = static_cast<std::uintptr_t>(contacts.size());
        hook(HeadlessVideo::MainWindow, WM_TOUCH, count, touches.Add(std::move(contacts)));
    }
}

int HeadlessInput::GetAllKeyStates(unsigned char states[KeyCodeCount]) {
    std::copy(keys, keys + KeyCodeCount, states);
    return 0;
}

int HeadlessInput::KeyPressTimeMs(int keyCode) {
    return presses.TimeOf(keyCode);
}

int HeadlessInput::GetPadCount() {
    return padCount;
}

int HeadlessInput::JoypadBits(int pad) {
    return pad == 1 ? padButtons : 0;
}

int HeadlessInput::SetTextInput(int on) {
    typed.Switch(on != 0);
    return 0;
}

std::string HeadlessInput::TakeTypedText() {
    return typed.Take();
}

int HeadlessInput::GetSystemMetrics(int index) {
    return index == SM_DIGITIZER ? digitizer : 0;
}

int HeadlessInput::SetWindowHook(WindowHook newHook) {
    Record("SetWindowHook");
    hook = newHook;
    return 0;
}

int HeadlessInput::RegisterTouchWindow(WindowHandle window, int flags) {
    Record(Format("RegisterTouchWindow", flags));
    if (window != HeadlessVideo::MainWindow || !initialized) {
        return 0;
    }
    touchRegistered = true;
    return 1;
}

int HeadlessInput::GetTouchInputInfo(std::intptr_t touchHandle, int count, TouchInput* inputs,
                                     int recordSize) {
    return failTouchInfo ? 0 : touches.Read(touchHandle, count, inputs, recordSize);
}

int HeadlessInput::CloseTouchInputHandle(std::intptr_t touchHandle) {
    return touches.Close(touchHandle);
}
