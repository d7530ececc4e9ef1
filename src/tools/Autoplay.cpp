// --autoplay TITLE DIFFICULTY [--speed F] [--rate R] [--from S] [--to S] [--mods LIST] [--record FILE]:
// plays a chart (practised at a rate, a section, with modifiers) with the demo player on the headless
// backend and prints the result as one JSON object. Writes no high score; --record keeps the play as
// a replay.
#include "data/replay/ChartIdentity.h"
#include "data/replay/ReplayCodec.h"
#include "data/songs/SongPaths.h"
#include "input/Input.h"
#include "platform/backend.h"
#include "platform/files/AtomicFile.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/platform.h"
#include "tools/AutoplayContext.h"
#include "tools/ParseSpeed.h"
#include "tools/Tools.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

constexpr const char* ChartNames[DifficultyCount] = {"easy", "normal", "hard", "expert"};

// Encodes the whole replay in memory before the file is touched. A failure is told on stderr and
// returned as false, which the caller turns into exit code 2.
bool WriteReplayFile(const std::string& path, const Replay& replay) {
    const std::vector<std::uint8_t> bytes = EncodeReplay(replay);
    std::string problem;
    if (!ReplaceFileAtomically(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), problem)) {
        std::fprintf(stderr, "--autoplay: %s not written: %s\n", path.c_str(), problem.c_str());
        return false;
    }
    return true;
}

// The letters are taken as unsigned char because std::tolower is undefined for negative values,
// which bytes of non-ASCII text can be.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Takes the number or the name, so "3" and "Expert" both give 3. On false `difficulty` keeps its
// old value.
bool ParseDifficulty(const std::string& word, int& difficulty) {
    for (int d = 0; d < DifficultyCount; ++d) {
        if (word == std::to_string(d) || SameIgnoringCase(word, ChartNames[d])) {
            difficulty = d;
            return true;
        }
    }
    return false;
}

// Returns the exit code for a failure, so a caller can report and leave in one statement. Writing
// to stderr keeps stdout for the JSON result.
int Fail(const char* message, const std::string& detail) {
    std::fprintf(stderr, "--autoplay: %s%s\n", message, detail.c_str());
    return 2;
}

// --rate R (0.50..2.00 in steps of 0.05), --from S and --to S (seconds of the song), --mods LIST.
bool ParsePracticeOption(const std::string& option, const std::string& value, Practice& practice,
                         std::string& problem) {
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // The whole value has to be a number: "1.5x" stops at the x, an empty value moves `end`
    // nowhere, and "inf" or "nan" parse but are not finite.
    const bool isNumber = end != value.c_str() && *end == '\0' && std::isfinite(number);
    if (option == "--rate") {
        // Rounded because 0.05 steps have no exact binary form, then compared with the unrounded
        // value. So 0.85 becomes 85 and passes, 0.853 is 0.3 away from 85 and fails, and 0.82
        // becomes 82, which is no multiple of the step.
        const long percent = isNumber ? std::lround(number * 100.0) : 0;
        if (!isNumber || std::abs(number * 100.0 - percent) > 1e-6 || percent < Practice::LowestRate ||
            percent > Practice::HighestRate || percent % Practice::RateStep != 0) {
            problem = "the rate must be 0.50 to 2.00 in steps of 0.05";
            return false;
        }
        practice.ratePercent = static_cast<std::int32_t>(percent);
    } else if (option == "--from" || option == "--to") {
        // The limit of one hour is 3,600,000 ms, well inside 32 bits.
        if (!isNumber || number < 0.0 || number > 3600.0) {
            problem = option + " must be a time in seconds within the song";
            return false;
        }
        (option == "--from" ? practice.fromMs : practice.toMs) =
            static_cast<std::int32_t>(std::lround(number * 1000.0));
    } else if (!ParseModifiers(value, practice)) {
        problem = "--mods takes mirror, random:SEED, hidden and sudden, separated by commas";
        return false;
    }
    return true;
}

} // namespace

// Checks the arguments first, then sets up the platform, finds the song and its chart, plays it
// and prints the outcome. It returns 0 on success and 2 when an argument, the song, the chart or
// the replay file fails.
int RunAutoplay(const std::vector<std::string>& args) {
    double speed = 1.0;
    std::string recordPath;
    Practice practice;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--rate" || args[i] == "--from" || args[i] == "--to" || args[i] == "--mods") {
            std::string problem;
            if (i + 1 >= args.size() || !ParsePracticeOption(args[i], args[i + 1], practice, problem)) {
                // An empty `problem` means the value was missing, since a refused value fills it
                // in. The joined text is a temporary that lives until Fail has returned, so its
                // pointer stays valid for the call.
                return Fail(problem.empty() ? (args[i] + " needs a value").c_str() : problem.c_str(), "");
            }
            ++i;
        } else if (args[i] == "--record") {
            if (i + 1 >= args.size()) {
                return Fail("--record needs a file name", "");
            }
            recordPath = args[++i];
        } else if (args[i] == "--speed") {
            if (i + 1 >= args.size() || !ParseSpeed(args[i + 1], speed)) {
                return Fail("the speed must be a positive number", "");
            }
            ++i;
        } else {
            // Unknown options land here too, so a mistyped one makes the word count wrong and ends
            // in the usage message.
            words.push_back(args[i]);
        }
    }
    int difficulty = 0;
    if (words.size() != 2) {
        return Fail("usage: --autoplay TITLE DIFFICULTY [--speed F] [--rate R] [--from S] [--to S] "
                    "[--mods mirror,random:SEED,hidden,sudden] [--record FILE]",
                    "");
    }
    // Tested after the loop because --to may come before --from. A negative toMs skips the test;
    // equal times are refused, as the section would be empty.
    if (practice.toMs >= 0 && practice.toMs <= practice.fromMs) {
        return Fail("the section must end after it starts", "");
    }
    if (!ParseDifficulty(words[1], difficulty)) {
        return Fail("unknown difficulty (0..3 or easy, normal, hard, expert): ", words[1]);
    }

    ReadFilesLikeTheGame();
    // The backend has to be in place before InitPlatform and the loading that follows.
    InstallBackend(std::make_unique<HeadlessBackend>());
    InitPlatform();
    Input::GetInstance() = Input(); // the demo plays from untouched counters and the folder's keys
    auto context = std::make_unique<AutoplayContext>();
    Data& data = context->data;
    data.LoadSongList();
    int songIndex = -1;
    for (std::size_t i = 0; i < data.songs.size(); ++i) {
        // The search runs on after a match, so the last of several songs with the same title is
        // played.
        if (words[0] == data.songs[i].title) {
            songIndex = static_cast<int>(i);
        }
    }
    if (songIndex < 0) {
        return Fail("unknown song: ", words[0]);
    }
    const char* title = data.songs[songIndex].title;
    const std::string chartPath = SongChartPath(title, difficulty);
    // Opened just to learn whether the chart exists, so a missing one ends the run before images
    // and sounds are loaded.
    const int chart = OpenDataFile(chartPath.c_str());
    if (chart == -1) {
        return Fail("no chart for this difficulty: ", chartPath);
    }
    CloseDataFile(chart);

    data.LoadImages();
    data.LoadSounds();
    data.LoadChart(songIndex, difficulty, speed);
    // The plan read below comes from this call, and the music is then loaded with the plan's start
    // and length, so the order matters.
    data.ApplyPractice(songIndex, practice);
    const PracticePlan& plan = data.practicePlan;
    const int music = LoadSoundStretched(SongMusicPath(title).c_str(), 3, practice.Rate(), plan.musicFromMs,
                                         plan.musicLengthMs);
    // Has to be set before Play, as the recording is made during the play and collected from the
    // desk afterwards.
    context->GetReplayDesk()->recordsDemo = !recordPath.empty();
    context->Play(songIndex, difficulty, music);

    const PlayOutcome result = context->game.GetOutcome();
    // Printed and flushed before the replay is written, so a failed write still leaves the result
    // on stdout, with exit code 2.
    std::printf("%s\n", result.Json(title, difficulty, speed, data.practice).c_str());
    std::fflush(stdout);
    int code = 0;
    if (!recordPath.empty()) {
        Replay& replay = context->GetReplayDesk()->Recording();
        // A chart whose identity can't be worked out gets a default digest, and the replay is
        // still written.
        replay.header.chart = ChartIdentity(data.songs[songIndex], difficulty).value_or(ChartDigest{});
        replay.header.title = title;
        replay.header.difficulty = difficulty;
        replay.header.speed = speed;
        replay.header.audioOffsetMs = data.settings.audioOffsetMs;
        replay.header.date = static_cast<std::int64_t>(std::time(nullptr));
        replay.header.result = result.ToReplayResult();
        replay.header.practice = data.practice;
        code = WriteReplayFile(recordPath, replay) ? 0 : 2;
    }
    // Destroyed before the platform shuts down, so that whatever the context releases still finds
    // the backend running.
    context.reset();
    ShutdownPlatform();
    return code;
}
