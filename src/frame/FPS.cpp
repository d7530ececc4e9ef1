/*
 * Measures the frame rate by timing whole windows of frames instead of single ones.
 */
#include "frame/FPS.h"

#include "core/FrameRate.h"
#include "platform/platform.h"

namespace {
constexpr int framesPerWindow = FramesPerSecond; // one second
}

void FPS::Measure() {
    if (frameCount == 0) {
        startTime = NowMilliseconds();
    }
    if (frameCount == framesPerWindow) {
        const int now = NowMilliseconds();
        // The frame that closes a window is also the first of the next, so the count leaves here
        // as 1.
        frameCount = 0;
        const int elapsed = now - startTime;
        startTime = now;
        // 60 frames in 1200 ms give 1000 / (1200 / 60) = 50.
        fps = 1000.0f / (static_cast<float>(elapsed) / static_cast<float>(framesPerWindow));
    }
    ++frameCount;
}
