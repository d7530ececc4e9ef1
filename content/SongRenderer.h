#pragma once
// Plays a composed piece into a mastered stereo mix.
#include "MixBus.h"
#include "Song.h"

class SongRenderer {
public:
    // loop: the ring-out is folded onto the start so the result repeats seamlessly.
    static MixBus Render(const Song& song, bool loop);
};
