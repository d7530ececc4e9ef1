/*
 * Plays one chart by itself as a demo: Begin readies the scene, then Play runs paced frames until
 * one reports the end or the frame bound is reached.
 */
#include "tools/AutoplayContext.h"

#include "core/FrameRate.h"

#include <algorithm>
#include <climits>

void AutoplayContext::Begin(int songIndex, int songDifficulty, int bgmHandle) {
    musicIndex = songIndex;
    difficulty = songDifficulty;
    bgm = bgmHandle;
    demo = 1;
    // A move left over from an earlier run would count as a hand-over and end this one at once.
    moves.clear();
    game.SetLeadIn(GetChartLeadIn(1.0));
    game.Initialize();
}

int AutoplayContext::Play(int songIndex, int songDifficulty, int bgmHandle) {
    Begin(songIndex, songDifficulty, bgmHandle);
    // Every phase ends on its own; the bound only guards against a song too long to finish.
    const double lengthFrames = std::max(data.songs[songIndex].lengthSeconds * FramesPerSecond,
                                         static_cast<double>(data.practicePlan.endFrame));
    // Clamping to INT_MAX keeps a huge song length within the range of the integer cast.
    const long long limit = 1000 + static_cast<long long>(std::min(lengthFrames, double(INT_MAX)));
    long long frames = 0;
    bool running = true;
    while (running && frames < limit) {
        running = PacedFrame();
        frames += 1;
    }
    return static_cast<int>(frames);
}
