/*
 * Runs a frame in a fixed order around the scene and effects that the derived class supplies, and
 * paces it by the meter's window.
 */
#include "frame/FrameHost.h"

#include "core/FrameRate.h"
#include "core/Scene.h"
#include "effects/EffectMgr.h"
#include "platform/platform.h"

bool FrameHost::StepFrame() {
    if (ClearScreen() != 0) {
        return false;
    }
    BeginFrame();
    meter.Measure();
    Scene* scene = FrameScene();
    if (scene == nullptr) {
        return false;
    }
    scene->Update();
    // Follows the scene's update, so an effect registered there gets its first step before it is
    // first drawn.
    FrameEffects().UpdateEffects();
    return DrawFrame();
}

bool FrameHost::PacedFrame() {
    if (!StepFrame()) {
        return false;
    }
    PaceFrame();
    return true;
}

bool FrameHost::DrawFrame() {
    Scene* scene = FrameScene();
    if (scene == nullptr) {
        return false;
    }
    scene->Draw();
    SetFilterMode(FilterBilinear);
    FrameEffects().DrawEffects();
    SetFilterMode(FilterNearest);
    DrawOverlay();
    PresentFrame();
    return true;
}

void FrameHost::PaceFrame() {
    // Frame 3 at 60 per second is due at 3 * 1000 / 60 = 50 ms, so with 42 ms gone the wait is 8.
    // Multiplying first keeps rounding from adding up over the window.
    const int wait = meter.frameCount * 1000 / FramesPerSecond - (NowMilliseconds() - meter.startTime);
    if (wait > 0) {
        WaitForFrame(wait);
    }
}
