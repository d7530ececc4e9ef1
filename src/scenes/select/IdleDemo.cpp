/*
 * Counts idle updates until the demo is due and chooses the chart it plays.
 */
#include "scenes/select/IdleDemo.h"

#include "platform/platform.h"

bool IdleDemo::Due(int& idleFrames) {
    idleFrames += 1;
    // With IdleLimit at 1800, the 1801st idle update is the first to pass.
    if (idleFrames <= IdleLimit) {
        return false;
    }
    on = 1;
    idleFrames = 0;
    return true;
}

void IdleDemo::Pick(const std::vector<SongInfo>& songs, int songCount) {
    song = RandomUpTo(songCount - 1);
    difficulty = DifficultyCount - 1;
    // Steps down from the hardest; 0 is taken without a test, so the index never goes negative.
    while (difficulty > 0 && songs[song].level[difficulty] >= UnavailableLevel) {
        difficulty -= 1;
    }
}
