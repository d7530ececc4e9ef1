#pragma once
// The demo play the music select screen starts by itself after half a minute without input.
#include "data/songs/SongInfo.h"

#include <cstdint>
#include <vector>

class IdleDemo {
public:
    static constexpr int IdleLimit = 1800; // Choosing updates without input before the demo starts

    void Reset() { *this = IdleDemo{}; }
    // Counts one more idle update in `idleFrames`; true once the demo is due, which turns it on.
    bool Due(int& idleFrames);
    // Picks a song at random and its hardest difficulty for the demo.
    void Pick(const std::vector<SongInfo>& songs, int songCount);

    std::int32_t On() const { return on; }
    std::int32_t Song() const { return song; }
    std::int32_t Difficulty() const { return difficulty; }

private:
    std::int32_t on = 0;
    std::int32_t song = 0;
    std::int32_t difficulty = 0;
};
