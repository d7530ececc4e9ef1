/*
 * Plays a recorded journal again on the chart found in the game folder and compares the outcome
 * with the recording. The steps depend on one another: the replay must be readable, its song
 * present, its chart unchanged and its number of updates possible before the journal is judged. A
 * failure in those steps gives Unjudgeable without any JSON, while Differs is returned only after
 * the JSON is printed. The JSON goes to stdout and all messages to stderr, so a caller can parse
 * stdout alone.
 */
#include "judge/ReplayJudge.h"

#include "core/FrameRate.h"
#include "core/text/GameText.h"
#include "data/chart/ChartFile.h"
#include "data/chart/ChartLeadIn.h"
#include "data/practice/PracticeChart.h"
#include "data/replay/ChartIdentity.h"
#include "data/replay/ReplayStore.h"
#include "data/songs/SongCatalogue.h"
#include "platform/files/DataFiles.h"
#include "platform/files/archive/ArchiveKey.h"
#include "rules/JournalJudge.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

constexpr int Unjudgeable = 2;
constexpr int Differs = 1;

constexpr Language MessageLanguage = Language::Japanese; // the game's own until a player chooses
constexpr const char* Caption = "caution";

// What the game would tell in a message box, told on stderr.
void Tell(const std::string& text) {
    std::fprintf(stderr, "[%s] %s\n", Caption, text.c_str());
}

// Hands back the exit code, so that a caller can report and leave in one statement.
int Fail(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "--replay: %s: %s\n", path.c_str(), why.c_str());
    return Unjudgeable;
}

std::string ChartName(const ReplayHeader& header) {
    return "its chart (\"" + header.title + "\", difficulty " + std::to_string(header.difficulty) + ")";
}

} // namespace

int JudgeReplayFile(const std::string& path) {
    Replay replay;
    std::string problem;
    if (ReadReplayFile(path, replay, problem) != ReplayStatus::Read) {
        return Fail(path, problem);
    }
    // Song files may come from the packed archive beside dat/, as they do in the game.
    UseArchives(1);
    SetArchiveExtension("vrq");
    SetArchiveKey(ArchiveKey());
    const SongCatalogue catalogue = LoadSongCatalogue(MessageLanguage);
    // Skipped songs are reported but do not stop the judging; it fails below only if the replay's
    // own song is not in the catalogue.
    if (!catalogue.skipped.empty()) {
        std::string message;
        for (const std::string& line : catalogue.skipped) {
            message += (message.empty() ? "" : "\n") + line;
        }
        Tell(message);
    }
    const ReplayHeader& header = replay.header;
    // The search runs from the back, so of several songs with the same title the last one in the
    // catalogue is taken.
    const auto found = std::find_if(catalogue.songs.rbegin(), catalogue.songs.rend(),
                                    [&](const SongInfo& song) { return header.title == song.title; });
    if (found == catalogue.songs.rend()) {
        return Fail(path, "its song \"" + header.title + "\" is missing");
    }
    const SongInfo& song = *found;
    const auto identity = ChartIdentity(song, header.difficulty);
    if (!identity) {
        return Fail(path, ChartName(header) + " is missing");
    }
    // Compared before judging, so that an edited chart is reported as changed and not as a play
    // that differs.
    if (*identity != header.chart) {
        return Fail(path, ChartName(header) + " has changed since the replay was recorded");
    }
    PlaySetup setup;
    // An unreadable chart is judged as one without notes, which no recorded judgement matches.
    if (ReadChartFile(song, header.difficulty, header.speed, setup.chart) != ChartFileRead::Read) {
        Tell(GameText(TextId::ChartUnreadable, MessageLanguage));
    }
    const PracticePlan plan = header.practice.IsNormal()
                                  ? PracticePlan{}
                                  : TransformSongChart(setup.chart, song.lengthSeconds, header.practice);
    // A practice play has the length of its chart.
    const long long songFrames =
        plan.endFrame >= 0
            ? plan.endFrame
            : static_cast<long long>(std::clamp(song.lengthSeconds * FramesPerSecond, 0.0, 1e9));
    // Taken after the practice step above, and needed both for the limit on updates and for the
    // play itself.
    setup.leadIn = ChartLeadIn(setup.chart);
    // Bounds the work before the journal is run; a journal of exactly the allowed length still
    // passes.
    if (static_cast<long long>(replay.frames.size()) > UpdatesAllowed(replay, setup.leadIn, songFrames)) {
        return Fail(path, "its journal holds more updates than a play of its chart can take");
    }
    setup.endFrame = Play::EndFrameOf(song.lengthSeconds, plan.endFrame);
    setup.practising = !header.practice.IsNormal();
    setup.loop = header.practice.loop;
    setup.keyTiming = header.keyTiming;
    const JournalVerdict verdict = JudgeJournal(replay, std::move(setup));
    const PlayOutcome& result = verdict.outcome;
    std::printf("%s\n", result.Json(song.title, header.difficulty, header.speed, header.practice).c_str());
    // Flushed before anything more is written to stderr, so the JSON comes first when both streams
    // end in the same place.
    std::fflush(stdout);
    if (!verdict.SameJudgements()) {
        std::fprintf(stderr, "--replay: %s: differs from the recorded play at update %lld: %s\n",
                     path.c_str(), verdict.differsAt, verdict.difference.c_str());
        return Differs;
    }
    // Matching judgements are not enough: the result stated in the replay's header must also equal
    // the one worked out here.
    if (!(result.ToReplayResult() == header.result)) {
        std::fprintf(stderr,
                     "--replay: %s: the re-judged result differs from the one the replay states "
                     "(score %d, final %d; stated %d, final %d)\n",
                     path.c_str(), result.score, result.finalScore, header.result.score,
                     header.result.finalScore);
        return Differs;
    }
    return 0;
}
