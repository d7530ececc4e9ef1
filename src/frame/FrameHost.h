#pragma once
// One frame of the game, the same for the game, its tools, the tests and the benchmarks: clear,
// update the scene, update the effects, draw the scene, draw the effects, present; then, paced, wait
// until frame k of the current window of FramesPerSecond frames is k * 1000 / FramesPerSecond ms old.
#include "frame/FPS.h"

class EffectMgr;
class Scene;

class FrameHost {
public:
    // One frame without the wait; false, with nothing presented, when the screen cannot be cleared or
    // there is no scene to update or draw.
    bool StepFrame();
    // StepFrame, then PaceFrame.
    bool PacedFrame();
    // Waits until the frame's end on the schedule; a late frame is not waited for, and the frames
    // after it catch up within the window.
    void PaceFrame();
    // The drawing half of a frame; false, with nothing presented, when there is no scene to draw.
    bool DrawFrame();

    const FPS& FrameRate() const { return meter; }

protected:
    FrameHost() = default;
    ~FrameHost() = default;
    FrameHost(const FrameHost&) = delete;
    FrameHost& operator=(const FrameHost&) = delete;

    // The scene that runs now, or none. Asked again before drawing: an update may change scenes.
    virtual Scene* FrameScene() = 0;
    virtual EffectMgr& FrameEffects() = 0;
    // Runs once the screen is cleared, before the frame is counted and its scene updated.
    virtual void BeginFrame() {}
    // Drawn over the effects, last before the frame is presented.
    virtual void DrawOverlay() {}

private:
    FPS meter{0, 0, 0.0f};
};
