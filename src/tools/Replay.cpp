// --replay FILE: re-judges a replay against the chart it was played on, without window or sound, and
// prints the result as --autoplay does. Exit 0 when it is the recorded result, 1 when anything differs
// (the first update that does is named), 2 when the replay cannot be re-judged.
#include "core/FrameRate.h"
#include "data/chart/ChartLeadIn.h"
#include "data/replay/ChartIdentity.h"
#include "data/replay/ReplayStore.h"
#include "input/Input.h"
#include "platform/backend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/platform.h"
#include "tools/AutoplayContext.h"
#include "tools/Tools.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int Unjudgeable = 2;
constexpr int Differs = 1;
constexpr long long PhaseUpdates = 31 + 161 + 31; // opening, ready display, closing
constexpr long long UpdateSlack = 4096;           // pauses and the clock's corrections

int Fail(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "--replay: %s: %s\n", path.c_str(), why.c_str());
    return Unjudgeable;
}

// The most updates a play of this chart can take: its phases, the lead-in and the song, twice over
// for a clock that waited on every other step, and room for pauses.
// A practice play has the length of its chart, and starts its section again on every restart.
long long UpdatesAllowed(const SongInfo& song, const Data& data, const Replay& replay) {
    const double ownFrames = std::clamp(song.lengthSeconds * FramesPerSecond, 0.0, 1e9);
    const long long songFrames =
        data.practicePlan.endFrame >= 0 ? data.practicePlan.endFrame : static_cast<long long>(ownFrames);
    const auto restarts = std::count_if(replay.frames.begin(), replay.frames.end(),
                                        [](ReplayFrame frame) { return (frame & RestartFrame) != 0; });
    return (1 + restarts) * (2 * (PhaseUpdates + ChartLeadIn(data.notes) + songFrames) + UpdateSlack);
}

std::string Describe(const ReplayJudgement& judgement) {
    return std::string(GradeNames[IndexOfGrade(judgement.grade)]) + " on lane " +
           std::to_string(judgement.lane);
}

// The first update on which the re-judged play parts from the recorded one, or -1.
long long FirstDifference(const Replay& replay, const std::vector<JudgedNote>& judged, int updatesRun,
                          std::string& what) {
    const std::size_t common = std::min(replay.judgements.size(), judged.size());
    for (std::size_t i = 0; i < common; ++i) {
        const ReplayJudgement& recorded = replay.judgements[i];
        const ReplayJudgement again{judged[i].frame, judged[i].lane, judged[i].grade};
        if (!(recorded == again)) {
            const std::uint32_t frame = std::min(recorded.frame, again.frame);
            what = "recorded " + (recorded.frame == frame ? Describe(recorded) : std::string("nothing")) +
                   ", re-judged " + (again.frame == frame ? Describe(again) : std::string("nothing"));
            return frame;
        }
    }
    if (replay.judgements.size() > common) {
        what = "recorded " + Describe(replay.judgements[common]) + ", re-judged nothing";
        return replay.judgements[common].frame;
    }
    if (judged.size() > common) {
        const ReplayJudgement again{judged[common].frame, judged[common].lane, judged[common].grade};
        what = "recorded nothing, re-judged " + Describe(again);
        return again.frame;
    }
    if (static_cast<std::size_t>(updatesRun) != replay.frames.size()) {
        what = "the play ended after " + std::to_string(updatesRun) + " updates, the journal holds " +
               std::to_string(replay.frames.size());
        return std::min<long long>(updatesRun, static_cast<long long>(replay.frames.size()));
    }
    return -1;
}

} // namespace

int RunReplay(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "--replay: usage: --replay FILE\n");
        return Unjudgeable;
    }
    const std::string& path = args[0];
    Replay replay;
    std::string problem;
    if (ReadReplayFile(path, replay, problem) != ReplayStatus::Read) {
        return Fail(path, problem);
    }

    ReadFilesLikeTheGame();
    InstallBackend(std::make_unique<HeadlessBackend>());
    InitPlatform();
    Input::GetInstance() = Input();
    auto context = std::make_unique<AutoplayContext>();
    Data& data = context->data;
    data.LoadSongList();
    const ReplayHeader& header = replay.header;
    int songIndex = -1;
    for (std::size_t i = 0; i < data.songs.size(); ++i) {
        if (header.title == data.songs[i].title) {
            songIndex = static_cast<int>(i);
        }
    }
    if (songIndex < 0) {
        return Fail(path, "its song \"" + header.title + "\" is missing");
    }
    const SongInfo& song = data.songs[songIndex];
    const auto identity = ChartIdentity(song, header.difficulty);
    if (!identity) {
        return Fail(path, "its chart (\"" + header.title + "\", difficulty " +
                              std::to_string(header.difficulty) + ") is missing");
    }
    if (*identity != header.chart) {
        return Fail(path, "its chart (\"" + header.title + "\", difficulty " +
                              std::to_string(header.difficulty) +
                              ") has changed since the replay was recorded");
    }
    data.LoadChart(songIndex, header.difficulty, header.speed);
    data.ApplyPractice(songIndex, header.practice);
    if (static_cast<long long>(replay.frames.size()) > UpdatesAllowed(song, data, replay)) {
        return Fail(path, "its journal holds more updates than a play of its chart can take");
    }

    context->GetReplayDesk()->Watch(replay);
    const int updates = context->Rejudge(songIndex, header.difficulty);
    const PlayOutcome result = context->game.GetOutcome();
    std::printf("%s\n", result.Json(song.title, header.difficulty, header.speed, header.practice).c_str());
    std::fflush(stdout);

    std::string what;
    const long long frame = FirstDifference(replay, context->GetReplayDesk()->Judged(), updates, what);
    int code = 0;
    if (frame >= 0) {
        std::fprintf(stderr, "--replay: %s: differs from the recorded play at update %lld: %s\n",
                     path.c_str(), frame, what.c_str());
        code = Differs;
    } else if (!(result.ToReplayResult() == header.result)) {
        std::fprintf(stderr,
                     "--replay: %s: the re-judged result differs from the one the replay states "
                     "(score %d, final %d; stated %d, final %d)\n",
                     path.c_str(), result.score, result.finalScore, header.result.score,
                     header.result.finalScore);
        code = Differs;
    }
    context.reset();
    ShutdownPlatform();
    return code;
}
