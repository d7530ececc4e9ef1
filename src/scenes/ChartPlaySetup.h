#pragma once
// The rules of a play of the chart loaded for a song: its notes, lead-in, length, practice and the
// player's timing settings, as a play of it is set up.
#include "rules/Play.h"

class Context;

PlaySetup ChartPlaySetup(Context& context, int musicIndex);
