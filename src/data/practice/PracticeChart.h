#pragma once
// A practice play gets a transformed chart and music, so the play scene runs as it always does: hit
// frames and hold lengths scale by 1 / rate (rounded to frames), a section keeps the notes hit inside
// it and starts two seconds before its first note, and lanes follow the modifiers. Note speeds in px
// per frame stay, so notes look as always and arrive in time with the stretched music.
#include "data/chart/ChartNote.h"
#include "data/practice/Practice.h"

#include <vector>

struct PracticePlan {
    int endFrame = -1;      // the play-clock value at which the play ends; -1: the song's own length
    int leadIn = 0;         // lead-in of the transformed chart
    int musicFromMs = 0;    // where the music played starts, on the song's own time
    int musicLengthMs = -1; // how much of it is played, on the song's own time; -1 to its end
};

// Transforms `notes` (as loaded at rate 1) in place. `songEndFrame` is the song's length in frames.
PracticePlan TransformChart(std::vector<ChartNote>& notes, int songEndFrame, const Practice& practice);
// The same for a song of this length in seconds (a length beyond the clock ends at its limit).
PracticePlan TransformSongChart(std::vector<ChartNote>& notes, double songSeconds, const Practice& practice);
