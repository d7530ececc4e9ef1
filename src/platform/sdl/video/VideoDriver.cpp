/*
 * Compares the name of SDL's running video driver with the two that show nothing.
 */
#include "platform/sdl/video/VideoDriver.h"

#include <SDL.h>

#include <cstring>

bool VideoDriver::ShowsNothing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // The name is null until SDL's video starts, which gives false.
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

void VideoDriver::PreferSoftwareWhenShowingNothing() {
    if (ShowsNothing()) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
}
