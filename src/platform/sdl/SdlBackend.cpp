#include "platform/sdl/SdlBackend.h"

#include "platform/ProcessGuard.h"

#include <SDL_image.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr Uint32 InactiveWaitMs = 100;
constexpr int MappedAllocationBytes = 1 << 20;

} // namespace

SdlBackend::SdlBackend() : SdlInput(static_cast<SdlVideo&>(*this)) {
    ProcessGuard::Install();
    // Decoded sounds are large and short-lived (a preview per turn of the wheel): with a fixed
    // threshold they are always mapped apart and go back to the system when freed, instead of
    // raising the threshold and staying in the heap of the thread that decoded them.
    mallopt(M_MMAP_THRESHOLD, MappedAllocationBytes);
}

SdlBackend::~SdlBackend() {
    ShutdownPlatform();
}

int SdlBackend::InitPlatform() {
    if (initialized) {
        return 0;
    }
    const std::string glRenderer = AskGlRenderer();
    // SDL_image would start its decoders lazily, which is not safe once the picture decoder's
    // thread and the main thread both load pictures.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    for (Uint32 part : {SDL_INIT_VIDEO, SDL_INIT_AUDIO, SDL_INIT_GAMECONTROLLER}) {
        if (SDL_InitSubSystem(part) == 0) {
            subsystems |= part;
        } else {
            std::fprintf(stderr, "zelvonia: %s\n", SDL_GetError());
        }
    }
    OpenDevice();
    const bool withVideo = (subsystems & SDL_INIT_VIDEO) != 0;
    const bool windowOpen = withVideo && OpenWindow(glRenderer);
    OpenDevices(withVideo, (subsystems & SDL_INIT_GAMECONTROLLER) != 0);
    initialized = true;
    ForgetWindowEvents();
    return windowOpen ? 0 : -1;
}

int SdlBackend::ShutdownPlatform() {
    if (!initialized) {
        return -1;
    }
    CloseWindow(); // waits for the picture decoder, SDL_image's other user
    CloseDevice();
    CloseDevices();
    SDL_QuitSubSystem(subsystems);
    IMG_Quit();
    subsystems = 0;
    initialized = false;
    return 0;
}

void SdlBackend::HandleEvent(const SDL_Event& event) {
    HandleWindowEvent(event);
    HandleInputEvent(event);
}

// SDL stamps an event when it is pumped in: pumping each millisecond of the wait stamps a key within
// a millisecond of its arrival. The events wait in SDL's queue for the next PumpMessages.
void SdlBackend::WaitForFrame(int milliseconds) {
    if (!initialized) {
        Sleep(milliseconds);
        return;
    }
    // A plain millisecond's sleep: the tick-aligned Sleep spins out whatever its phase has drifted,
    // which costs nothing once a frame but most of the wait once a millisecond.
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(milliseconds, 0));
    for (Uint64 now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
        SDL_PumpEvents();
        SDL_Delay(1);
    }
}

int SdlBackend::PumpMessages() {
    if (!initialized) {
        return Closed() ? -1 : 0;
    }
    BeginInputFrame();
    DeliverBackgroundSounds();
    BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        HandleEvent(event);
    }
    // A game that does not run in the background waits here while another window has the keyboard.
    while (WaitsForFocus()) {
        if (SDL_WaitEventTimeout(&event, InactiveWaitMs) != 0) {
            HandleEvent(event);
        }
    }
    EndInputFrame();
    return Closed() ? -1 : 0;
}
