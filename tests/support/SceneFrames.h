#pragma once
// Frames of one scene as the main loop runs them, on the headless backend: messages, update, drawing.
#include "core/Scene.h"
#include "platform/headless/HeadlessBackend.h"

// The select screen's fade and wheel opening before it takes input, and one turn of its wheel.
constexpr int SelectIntroFrames = 33 + 41;
constexpr int SelectTurnFrames = 17;

inline void RunSceneFrames(HeadlessBackend& backend, Scene& scene, int frames) {
    for (int i = 0; i < frames; ++i) {
        backend.PumpMessages();
        scene.Update();
        backend.ClearScreen();
        scene.Draw();
        backend.AdvanceMs(16);
    }
}

// Puts the select screen (through its test probe) on `song` and runs its opening, so that it takes input.
template <typename Probe, typename Select>
void OpenSelectOn(HeadlessBackend& backend, Select& scene, int song) {
    Probe::SetMusicIndex(scene, song);
    scene.Initialize();
    RunSceneFrames(backend, scene, SelectIntroFrames);
}
