/*
 * Moves the simulated clock and runs the start, stop and message steps of the headless parts.
 * Whatever moves the clock must also play or skip the mixer's time, or the mixer lags behind.
 */
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>

void HeadlessBackend::AdvanceMs(int milliseconds) {
    now += std::max(milliseconds, 0);
    KeepMixerTime();
}

void HeadlessBackend::StallMs(int milliseconds) {
    now += std::max(milliseconds, 0);
    SkipMixerTime();
}

void HeadlessBackend::Sleep(int milliseconds) {
    sleeps.push_back(milliseconds);
    AdvanceMs(milliseconds);
}

int HeadlessBackend::InitPlatform() {
    Record("InitPlatform");
    initialized = true;
    return windowFails ? -1 : 0;
}

int HeadlessBackend::ShutdownPlatform() {
    Record("ShutdownPlatform");
    initialized = false;
    images.Clear();
    ClearSounds();
    return 0;
}

int HeadlessBackend::PumpMessages() {
    // The frame ends even when a close is reported, but no input is delivered then.
    images.EndFrame();
    if (closeRequested) {
        return -1;
    }
    DeliverTouches();
    NextPadFrame();
    return 0;
}
