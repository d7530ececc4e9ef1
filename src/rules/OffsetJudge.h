#pragma once
// What a finished play would have scored at another AUDIO_OFFSET: the notes move against the music by
// the difference, so the player's presses, kept where they were on the music, meet them that much
// earlier or later. Judged at the keys' own times.
#include "data/replay/Replay.h"
#include "rules/Play.h"
#include "rules/PlayOutcome.h"

// `setup` names the chart as the play had it; `deltaMs` is the new offset less the play's.
PlayOutcome JudgeAtOffset(const Replay& replay, PlaySetup setup, int deltaMs);
