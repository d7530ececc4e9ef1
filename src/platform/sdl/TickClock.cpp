/*
 * Sleeps by turning a target on SDL's tick counter into a steady-clock moment, measured from one
 * observed turn of the counter.
 */
#include "platform/sdl/TickClock.h"

#include <SDL.h>

#include <thread>

std::uint32_t TickClock::Now() {
    return SDL_GetTicks();
}

void TickClock::Sleep(int milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    if (!calibrated) {
        // At most a millisecond, once.
        const std::uint64_t start = SDL_GetTicks64();
        while ((phaseTick = SDL_GetTicks64()) == start) {
        }
        phaseTime = Steady::now();
        calibrated = true;
    }
    const std::uint64_t target = SDL_GetTicks64() + static_cast<std::uint64_t>(milliseconds);
    // With phaseTick 1000 and target 1016, the thread wakes 16 ms after phaseTime.
    std::this_thread::sleep_until(phaseTime + std::chrono::milliseconds(target - phaseTick));
}
