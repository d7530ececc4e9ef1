#pragma once
// Where the play scene, the result and select screens and the tools meet over replays: the journal of
// the play under way, the replay being watched, and what the last play or replay judged.
#include "data/replay/Replay.h"

#include <optional>
#include <vector>

// One judgement of the last play or replay.
struct JudgedNote {
    std::uint32_t frame; // update of the play scene
    std::uint8_t lane;
    std::uint8_t grade;     // 0, 2, 4, 6, 8
    std::int32_t playClock; // play-clock steps from the music's start
    double errorMs;         // negative early, positive late; 0 for a note that left unjudged
    bool out;               // left the play area unjudged
};

class ReplayDesk {
public:
    // The play under way, or the last one made; the result screen completes its header.
    Replay& Recording() { return recording; }
    // Whether the demo's plays are recorded too (the tools' --record).
    bool recordsDemo = false;

    void Watch(const Replay& replay) { watched = replay; }
    void StopWatching() { watched.reset(); }
    const Replay* Watched() const { return watched ? &*watched : nullptr; }

    std::vector<JudgedNote>& Judged() { return judged; }

private:
    Replay recording;
    std::optional<Replay> watched;
    std::vector<JudgedNote> judged;
};
