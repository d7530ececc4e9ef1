/*
 * Gathers a frame's SDL input and answers the game's queries about it. A frame runs in a fixed
 * order: BeginInputFrame clears the last frame's presses, HandleInputEvent takes each event, and
 * EndInputFrame builds mappedKeys and hands collected touches to the window hook. GetAllKeyStates
 * therefore shows the keyboard as of the last EndInputFrame, while joypad bits are read live.
 */
#include "platform/sdl/input/SdlInput.h"

#include "platform/sdl/input/KeyTable.h"
#include "platform/sdl/video/SdlVideo.h"

#include <algorithm>
#include <cmath>

void SdlInput::OpenDevices(bool withVideo, bool withJoypads) {
    videoStarted = withVideo;
    // Only the joypad is opened here; joysticks opens its devices from SDL_JOYDEVICEADDED events.
    if (withJoypads) {
        joypad.OpenFirst();
    }
}

void SdlInput::CloseDevices() {
    touches.Clear();
    joypad.Close();
    joysticks.Close();
    videoStarted = false;
    // The hook itself stays set, but EndInputFrame will not call it until the window is registered
    // again.
    touchRegistered = false;
}

void SdlInput::BeginInputFrame() {
    keysWentDown.fill(false);
    joypad.BeginFrame();
}

// SDL gives finger positions as fractions of the window: x 0.5 in a window 640 wide becomes 0.5 *
// 640 * 100 = 32000.
TouchInput SdlInput::ContactOf(const SDL_TouchFingerEvent& finger) const {
    int width = 0;
    int height = 0;
    video.WindowSize(width, height);
    unsigned flags = TOUCHEVENTF_MOVE;
    if (finger.type == SDL_FINGERDOWN) {
        flags = TOUCHEVENTF_DOWN;
    } else if (finger.type == SDL_FINGERUP) {
        flags = TOUCHEVENTF_UP;
    }
    // Window pixels in hundredths, as touch records carry them.
    return TouchInput{static_cast<int>(std::lround(finger.x * width * 100.0)),
                      static_cast<int>(std::lround(finger.y * height * 100.0)),
                      static_cast<int>(finger.fingerId), flags};
}

void SdlInput::HandleInputEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
        // Auto-repeat is skipped, so a held key keeps the time of its real press and is not marked
        // as newly pressed.
        if (event.key.repeat == 0 && event.key.keysym.scancode >= 0 &&
            event.key.keysym.scancode < SDL_NUM_SCANCODES) {
            keysWentDown[static_cast<std::size_t>(event.key.keysym.scancode)] = true;
            const int keyCode = KeyTable::KeyCodeOf(event.key.keysym.scancode);
            if (keyCode != 0) {
                // SDL stamps events on the clock NowMilliseconds reads.
                presses.Stamp(keyCode, static_cast<int>(event.key.timestamp & 0x7FFFFFFF));
            }
        }
        break;
    case SDL_TEXTINPUT:
        typed.Add(event.text.text);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
        joypad.HandleEvent(event);
        break;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_JOYHATMOTION:
        joysticks.HandleEvent(event);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        contacts.push_back(ContactOf(event.tfinger));
        break;
    default:
        break;
    }
}

void SdlInput::EndInputFrame() {
    joysticks.NextFrame();
    mappedKeys.fill(0);
    int count = 0;
    const Uint8* keyboard = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
        const int keyCode = KeyTable::KeyCodeOf(static_cast<SDL_Scancode>(scancode));
        // Either source is enough: the keyboard state covers held keys, keysWentDown the taps
        // already over. Code 0 means the key has no number and must not be stored.
        if ((keyboard[scancode] != 0 || keysWentDown[static_cast<std::size_t>(scancode)]) && keyCode != 0) {
            mappedKeys[static_cast<std::size_t>(keyCode)] = 1;
        }
    }
    if (!contacts.empty() && touchRegistered && hook != nullptr) {
        // The size is taken before the call, since the vector is moved from among the arguments.
        const auto count = static_cast<std::uintptr_t>(contacts.size());
        hook(SdlVideo::MainWindow, WM_TOUCH, count, touches.Add(std::move(contacts)));
    }
    // Drops touches nobody was registered for, and gives the moved-from vector a known empty state
    // for the next frame.
    contacts.clear();
}

int SdlInput::GetAllKeyStates(unsigned char states[KeyCodeCount]) {
    std::copy(mappedKeys.begin(), mappedKeys.end(), states);
    return 0;
}

int SdlInput::KeyPressTimeMs(int keyCode) {
    return presses.TimeOf(keyCode);
}

int SdlInput::GetPadCount() {
    return joypad.Count();
}

// Pads are numbered from 1, and only the first is read; others give 0 even when GetPadCount
// reports more.
int SdlInput::JoypadBits(int pad) {
    return pad == 1 ? joypad.Bits() : 0;
}

int SdlInput::SetTextInput(int on) {
    typed.Switch(on != 0);
    // The system's input method (and an on-screen keyboard) only while the game wants text.
    if (typed.On()) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
    return 0;
}

std::string SdlInput::TakeTypedText() {
    return typed.Take();
}

int SdlInput::GetSystemMetrics(int index) {
    if (index != SM_DIGITIZER || !videoStarted) {
        return 0;
    }
    return SDL_GetNumTouchDevices() > 0 ? NID_MULTI_INPUT : 0;
}

int SdlInput::SetWindowHook(WindowHook newHook) {
    hook = newHook;
    return 0;
}

int SdlInput::RegisterTouchWindow(WindowHandle window, int) {
    // Success needs both the right handle and a video side that reports it as its main window.
    if (window != SdlVideo::MainWindow || video.GetMainWindow() != SdlVideo::MainWindow) {
        return 0;
    }
    touchRegistered = true;
    return 1;
}

int SdlInput::GetTouchInputInfo(std::intptr_t touchHandle, int count, TouchInput* inputs, int recordSize) {
    return touches.Read(touchHandle, count, inputs, recordSize);
}

int SdlInput::CloseTouchInputHandle(std::intptr_t touchHandle) {
    return touches.Close(touchHandle);
}
