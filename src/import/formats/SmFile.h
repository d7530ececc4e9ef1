#pragma once
// StepMania .sm and .ssc charts: the song's texts and files, and its dance-single charts with their
// notes in seconds of the music.
#include "import/sources/SourceSong.h"

#include <string>

// `ssc`: the file is .ssc (charts in #NOTEDATA blocks, each with its own timing when it gives one).
SourceSong ParseSmFile(const std::string& text, bool ssc, const std::string& fileName);

// Easy, Medium, Hard, Challenge fill EASY, NORMAL, HARD, EXPERT; Beginner fills EASY when there is no
// Easy; Edit charts and a second chart for a filled difficulty are skipped.
void AssignSmSlots(SourceSong& song);
