#pragma once
// What a replay keeps of one update of a play: its journal entry, presses and judgements.
#include "rules/Play.h"

#include <cstdint>

// Adds the update to the replay; true when it was the one that handed the play over.
inline bool RecordUpdate(const Play& play, std::uint32_t update, Replay& replay) {
    replay.frames.push_back(play.Journal());
    replay.presses.insert(replay.presses.end(), play.Presses().begin(), play.Presses().end());
    bool finished = false;
    for (const PlayEvent& event : play.Events()) {
        if (event.kind == PlayEventKind::Judged || event.kind == PlayEventKind::LeftOut) {
            replay.judgements.push_back(
                {update, static_cast<std::uint8_t>(event.lane), static_cast<std::uint8_t>(event.grade)});
        }
        finished = finished || event.kind == PlayEventKind::Finished;
    }
    return finished;
}
