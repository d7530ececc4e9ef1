#pragma once
// The header of a replay of the play just made, without its result: the chart, the song, the speed,
// the audio offset, the date and what was practised.
#include "data/replay/Replay.h"

class Context;

ReplayHeader PlayReplayHeader(Context& context, int musicIndex, int difficulty);
