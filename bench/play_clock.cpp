// How closely the play clock follows the music in a real-time demo play on the SDL backend with the
// dummy audio driver: the largest |SoundPositionMs - (clock - leadIn) * 16.666666| over a whole song,
// once the music has started, with the position read before each play update. maxGapMs compares it
// with the clock the frame is played with (after the update's correction: the notes move, are judged
// and drawn on it); maxGapBeforeCorrectionMs with the clock as the update found it, which by the
// rule of the correction passes a frame before each extra step. The loop paces like the main loop.
#include "TestAssets.h"
#include "play_context.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int SongSeconds = 40;

void BM_PlayClockAgainstMusic(benchmark::State& state) {
    BenchFolder folder;
    folder.WritePlayImages();
    if (!WriteTestOgg("dat/bgm/clock.ogg", (SongSeconds + 5) * 1000, 44100, 2, 330.0)) {
        state.SkipWithError("the music of this benchmark could not be written");
        return;
    }
    PlayBench play(1);
    play.SetSongFrames(SongSeconds * 60);
    for (int i = 0; i < SongSeconds * 4; ++i) {
        play.AddNote(30 + 15 * i, i % 4, i % 3 == 2 ? Hold : TapRed, 10, 4.0);
    }
    play.bgm = LoadSound("dat/bgm/clock.ogg", 3, -1);
    const double frameMs = 16.666666;
    for (auto _ : state) {
        play.Start();
        double worst = 0.0;
        double worstBefore = 0.0;
        double total = 0.0;
        long long corrections = 0;
        long long samples = 0;
        long long lateFrames = 0; // update and draw alone took more than a frame
        long long frames = 0;
        while (play.game.GetPhase() != Closing) {
            const int before = play.game.GetClock();
            const bool playing = play.game.GetPhase() == Playing && before > 0;
            const int position = SoundPositionMs(play.bgm);
            const int workStart = NowMilliseconds();
            play.StepFrame();
            if (playing && play.game.GetPhase() == Playing) {
                const int playedWith = play.game.GetClock() - 1; // the update ends with a step
                const double gap = std::abs(position - playedWith * frameMs);
                worst = std::max(worst, gap);
                worstBefore = std::max(worstBefore, std::abs(position - before * frameMs));
                total += gap;
                corrections += playedWith - before;
                ++samples;
            }
            lateFrames += NowMilliseconds() - workStart > frameMs ? 1 : 0;
            ++frames;
            play.PaceFrame();
        }
        state.counters["maxGapMs"] = worst;
        state.counters["maxGapBeforeCorrectionMs"] = worstBefore;
        state.counters["corrections"] = static_cast<double>(corrections);
        state.counters["meanGapMs"] = samples > 0 ? total / static_cast<double>(samples) : 0.0;
        state.counters["samples"] = static_cast<double>(samples);
        state.counters["lateFrames"] = static_cast<double>(lateFrames);
        state.counters["frames"] = static_cast<double>(frames);
    }
}
BENCHMARK(BM_PlayClockAgainstMusic)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return RunOnSoftwareSdl(argc, argv);
}
