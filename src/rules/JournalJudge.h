#pragma once
// Judges a replay again: its journal re-run through a Play of its chart, update by update, until the
// play hands over. Says whether the play made is the one the replay recorded, and where they part.
#include "data/replay/Replay.h"
#include "rules/Play.h"
#include "rules/PlayOutcome.h"

#include <string>

struct JournalVerdict {
    PlayOutcome outcome;
    int updates = 0;          // updates run, the one that handed over included
    long long differsAt = -1; // the first update on which the plays part, -1 for none
    std::string difference;   // what differs there, in words
    bool SameJudgements() const { return differsAt < 0; }
    // The same judgements and the result the replay states.
    bool Matches(const Replay& replay) const;
};

// `setup` names the chart as the replay's header loads it; its source is taken to be the journal, and its
// presses the replay's.
JournalVerdict JudgeJournal(const Replay& replay, PlaySetup setup);

// The most updates a play of this chart can take: its phases, the lead-in and the song (`songFrames`),
// twice over for a clock that waited on every other step, and room for pauses; once more for every
// restart of a practice section the journal holds.
long long UpdatesAllowed(const Replay& replay, int leadIn, long long songFrames);
