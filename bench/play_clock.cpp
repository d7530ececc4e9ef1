// How closely the play clock follows the music in a real-time demo play on the SDL backend with the
// dummy audio driver: the largest |SoundPositionMs - (clock - leadIn) * 16.666666| over a whole song,
// sampled before every play update once the music has started. The loop paces like the main loop.
#include "play_context.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int SongSeconds = 40;

void BM_PlayClockAgainstMusic(benchmark::State& state) {
    BenchFolder folder;
    folder.WritePlayImages();
    std::filesystem::create_directories("dat/bgm");
    const std::string sox =
        "sox -n -r 44100 -c 2 dat/bgm/clock.ogg synth " + std::to_string(SongSeconds + 5) + " sine 330";
    if (std::system(sox.c_str()) != 0) {
        state.SkipWithError("sox is needed to make the music of this benchmark");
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
        double total = 0.0;
        long long samples = 0;
        long long lateFrames = 0; // update and draw alone took more than a frame
        long long frames = 0;
        int frameCount = 0;
        int windowStart = NowMilliseconds();
        while (play.game.GetPhase() != Closing) {
            const int r = play.game.GetClock();
            if (play.game.GetPhase() == Playing && r > 0) {
                const double gap = std::abs(SoundPositionMs(play.bgm) - r * frameMs);
                worst = std::max(worst, gap);
                total += gap;
                ++samples;
            }
            const int workStart = NowMilliseconds();
            play.Frame();
            lateFrames += NowMilliseconds() - workStart > frameMs ? 1 : 0;
            ++frames;
            // The main loop's pacing: frame k of each 60-frame window ends k * 1000 / 60 ms after it began.
            if (frameCount == 60) {
                frameCount = 0;
                windowStart = NowMilliseconds();
            }
            ++frameCount;
            const int wait = frameCount * 1000 / 60 - (NowMilliseconds() - windowStart);
            if (wait > 0) {
                Sleep(wait);
            }
        }
        state.counters["maxGapMs"] = worst;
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
