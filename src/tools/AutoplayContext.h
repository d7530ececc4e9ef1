#pragma once
#include "data/replay/ReplayDesk.h"
#include "tools/PlayHost.h"

// The play host running the demo play of one chosen chart on the headless backend: the run ends at
// the hand-over.
class AutoplayContext : public PlayHost {
public:
    // Runs the play scene from Initialize until it hands over, frame by frame on the main loop's
    // schedule. Data's chart must be loaded. Returns the frames run.
    int Play(int songIndex, int songDifficulty, int bgmHandle);

    ReplayDesk* GetReplayDesk() override { return &replays; }

private:
    // Nothing runs after the hand-over.
    Scene* FrameScene() override { return HandedOver() ? nullptr : &game; }
    // Begins the demo play of the chosen chart.
    void Begin(int songIndex, int songDifficulty, int bgmHandle);

    ReplayDesk replays;
};
