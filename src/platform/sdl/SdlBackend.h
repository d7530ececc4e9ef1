#pragma once
// The real machine: SDL's video, audio, input and system parts, started, fed their events and stopped
// together. A part's calls may be overridden by a backend made from this one (a bench's steady clock).
#include "platform/backend.h"
#include "platform/sdl/audio/SdlAudio.h"
#include "platform/sdl/input/SdlInput.h"
#include "platform/sdl/system/SdlSystem.h"
#include "platform/sdl/video/SdlVideo.h"

#include <SDL.h>

class SdlBackend : public Backend, public SdlVideo, public SdlAudio, public SdlInput, public SdlSystem {
public:
    SdlBackend();
    ~SdlBackend() override;

    int InitPlatform() override;
    int ShutdownPlatform() override;
    int PumpMessages() override;
    void WaitForFrame(int milliseconds) override;

    VideoBackend& Video() override { return *this; }
    AudioBackend& Audio() override { return *this; }
    InputBackend& Input() override { return *this; }
    SystemBackend& System() override { return *this; }

private:
    void HandleEvent(const SDL_Event& event);

    Uint32 subsystems = 0; // the SDL parts this backend started
    bool initialized = false;
};
