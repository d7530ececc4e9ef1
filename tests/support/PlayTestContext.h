#pragma once
// The play host on the headless backend, paced like the main loop, with a handle of its own for
// every image the play screen uses.
#include "input/Input.h"
#include "platform/headless/HeadlessBackend.h"
#include "tools/PlayHost.h"

#include <string>
#include <utility>
#include <vector>

constexpr int LaneKeys[LaneCount] = {KeyF, KeyJ, KeyD, KeyK};
constexpr int OpeningAndReadyFrames = 31 + 161;

class PlayTestContext : public PlayHost {
public:
    PlayTestContext();

    HeadlessBackend& Backend() { return *backend; }

    void AddSong(double lengthSeconds);
    int LoadMusic(); // a 12-second music file

    // One frame of the main loop, with its pacing on the simulated clock.
    void Frame();
    void Frames(int count);
    // Initialize with the given lead-in and run the opening and ready phases.
    void StartPlay(int leadIn);
    // Frame() with a lane key down during it (and released afterwards).
    void PressFrame(int lane);
    const std::vector<DrawCall>& Drawn() { return backend->PresentedDraws(); }
    int Starts(int sound) const; // StartSound calls of that handle so far

    HeadlessBackend* backend;
};
