#pragma once
// Plays a composed piece into a mastered stereo mix.
#include "Mixer.h"
#include "Song.h"

class SongRenderer {
public:
    // loop: the ring-out is folded onto the start so the result repeats seamlessly.
    static Mixer Render(const Song& song, bool loop);
};
