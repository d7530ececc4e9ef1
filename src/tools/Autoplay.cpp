// --autoplay TITLE DIFFICULTY [--speed F]: plays a chart with the demo player on the headless
// backend and prints the result as one JSON object. Writes no high score.
#include "input/Input.h"
#include "platform/backend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/platform.h"
#include "play/HitStats.h"
#include "tools/AutoplayContext.h"
#include "tools/Tools.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

namespace {

constexpr const char* ChartNames[DifficultyCount] = {"easy", "normal", "hard", "expert"};

struct PlayResult {
    int notes;
    int counts[5];
    int maxCombo;
    int score;
    int clearMark;
    int finalScore;
    int rank;
    int fast;
    int slow;
    int hits;
    double meanOffsetMs;
};

// The clear bonus and the rank as the result screen works them out.
void ApplyClearBonus(PlayResult& result) {
    const int maxScore = result.notes * 1000;
    double score = result.score;
    result.clearMark = 0;
    if (result.counts[0] == result.notes) {
        result.clearMark = 2;
        score *= 1.5;
    } else if (result.counts[3] + result.counts[4] == 0) {
        result.clearMark = 1;
        score *= 1.2;
    }
    result.finalScore = static_cast<int>(score);
    const double s = result.finalScore;
    const double m = maxScore;
    result.rank = s > 0.9 * m ? 0 : s > 0.8 * m ? 1 : s > 0.6 * m ? 2 : s > 0.4 * m ? 3 : 4;
}

bool ParseDifficulty(const std::string& word, int& difficulty) {
    for (int d = 0; d < DifficultyCount; ++d) {
        if (word == std::to_string(d) || strcasecmp(word.c_str(), ChartNames[d]) == 0) {
            difficulty = d;
            return true;
        }
    }
    return false;
}

bool ParseSpeed(const std::string& word, double& speed) {
    char* end = nullptr;
    speed = std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0' && std::isfinite(speed) && speed > 0.0;
}

std::string JsonString(const char* text) {
    std::string out = "\"";
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c) {
        if (*c == '"' || *c == '\\') {
            out += '\\';
            out += static_cast<char>(*c);
        } else if (*c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", *c);
            out += escaped;
        } else {
            out += static_cast<char>(*c);
        }
    }
    return out + "\"";
}

int Fail(const char* message, const std::string& detail) {
    std::fprintf(stderr, "--autoplay: %s%s\n", message, detail.c_str());
    return 2;
}

} // namespace

int RunAutoplay(const std::vector<std::string>& args) {
    double speed = 1.0;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--speed") {
            if (i + 1 >= args.size() || !ParseSpeed(args[i + 1], speed)) {
                return Fail("the speed must be a positive number", "");
            }
            ++i;
        } else {
            words.push_back(args[i]);
        }
    }
    int difficulty = 0;
    if (words.size() != 2) {
        return Fail("usage: --autoplay TITLE DIFFICULTY [--speed F]", "");
    }
    if (!ParseDifficulty(words[1], difficulty)) {
        return Fail("unknown difficulty (0..3 or easy, normal, hard, expert): ", words[1]);
    }

    auto owned = std::make_unique<HeadlessBackend>();
    HeadlessBackend& backend = *owned;
    InstallBackend(std::move(owned));
    InitPlatform();
    Input::GetInstance() = Input(); // the demo plays from untouched counters and the folder's keys
    auto context = std::make_unique<AutoplayContext>();
    Data& data = context->GetGameData();
    data.LoadSongList();
    int songIndex = -1;
    for (std::size_t i = 0; i < data.songs.size(); ++i) {
        if (words[0] == data.songs[i].title) {
            songIndex = static_cast<int>(i);
        }
    }
    if (songIndex < 0) {
        return Fail("unknown song: ", words[0]);
    }
    const char* title = data.songs[songIndex].title;
    const std::string chartPath =
        std::string("dat/music/") + title + "/" + title + "/score/" + ChartNames[difficulty] + ".csv";
    const int chart = OpenDataFile(chartPath.c_str());
    if (chart == -1) {
        return Fail("no chart for this difficulty: ", chartPath);
    }
    CloseDataFile(chart);

    data.LoadImages();
    data.LoadSounds();
    data.LoadChart(songIndex, difficulty, speed);
    const std::string musicPath = std::string("dat/bgm/") + title + ".ogg";
    const int music = LoadSound(musicPath.c_str(), 3, -1);
    context->Play(backend, songIndex, difficulty, music);

    SceneGame& game = context->GetGame();
    PlayResult result{};
    result.notes = static_cast<int>(data.notes.size());
    for (int i = 0; i < 5; ++i) {
        result.counts[i] = game.GetJudgeCount(i);
    }
    result.maxCombo = game.GetMaxCombo();
    result.score = game.GetScore();
    result.fast = game.GetFastCount();
    result.slow = game.GetSlowCount();
    result.hits = game.GetHitCount();
    result.meanOffsetMs = game.GetMeanHitErrorMs();
    ApplyClearBonus(result);
    const double accuracy =
        HitStats::AccuracyPercent(result.counts[0], result.counts[1], result.counts[2], result.notes);
    // Nothing judged has no mean.
    char mean[32] = "null";
    if (result.hits > 0) {
        std::snprintf(mean, sizeof mean, "%.2f", result.meanOffsetMs);
    }

    std::printf(
        "{\"title\":%s,\"difficulty\":%d,\"speed\":%g,\"notes\":%d,\"perfect\":%d,\"great\":%d,"
        "\"good\":%d,\"bad\":%d,\"miss\":%d,\"maxCombo\":%d,\"score\":%d,\"clearMark\":%d,"
        "\"finalScore\":%d,\"rank\":%d,\"accuracy\":%.2f,\"fast\":%d,\"slow\":%d,\"meanOffsetMs\":%s}\n",
        JsonString(title).c_str(), difficulty, speed, result.notes, result.counts[0], result.counts[1],
        result.counts[2], result.counts[3], result.counts[4], result.maxCombo, result.score, result.clearMark,
        result.finalScore, result.rank, accuracy, result.fast, result.slow, mean);
    std::fflush(stdout);
    context.reset();
    ShutdownPlatform();
    return 0;
}
