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
#include "rules/JournalJudge.h"
#include "tools/AutoplayContext.h"
#include "tools/Tools.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int Unjudgeable = 2;
constexpr int Differs = 1;

int Fail(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "--replay: %s: %s\n", path.c_str(), why.c_str());
    return Unjudgeable;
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
    // A practice play has the length of its chart.
    const PracticePlan& plan = data.practicePlan;
    const long long songFrames =
        plan.endFrame >= 0
            ? plan.endFrame
            : static_cast<long long>(std::clamp(song.lengthSeconds * FramesPerSecond, 0.0, 1e9));
    const int leadIn = ChartLeadIn(data.notes);
    if (static_cast<long long>(replay.frames.size()) > UpdatesAllowed(replay, leadIn, songFrames)) {
        return Fail(path, "its journal holds more updates than a play of its chart can take");
    }

    PlaySetup setup;
    setup.chart = data.notes;
    setup.leadIn = leadIn;
    setup.endFrame = Play::EndFrameOf(song.lengthSeconds, plan.endFrame);
    setup.practising = !data.practice.IsNormal();
    setup.loop = data.practice.loop;
    const JournalVerdict verdict = JudgeJournal(replay, std::move(setup));
    const PlayOutcome& result = verdict.outcome;
    std::printf("%s\n", result.Json(song.title, header.difficulty, header.speed, header.practice).c_str());
    std::fflush(stdout);

    int code = 0;
    if (!verdict.SameJudgements()) {
        std::fprintf(stderr, "--replay: %s: differs from the recorded play at update %lld: %s\n",
                     path.c_str(), verdict.differsAt, verdict.difference.c_str());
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
