/*
 * Turns the final state of a play scene into a result and prints it as one JSON object.
 * ResultOfPlay copies the counters out of the scene and has ApplyClearBonus add the mark, final
 * score and rank; PrintPlayJson then formats that result, with the practice settings if there are
 * any. ToReplayResult carries over the part of the result that a replay stores. The five counts
 * run perfect, great, good, bad, miss throughout.
 */
#include "tools/PlayReport.h"

#include "play/HitStats.h"
#include "scenes/SceneClear.h"
#include "scenes/SceneGame.h"

#include <cstdio>

namespace {

// The clear bonus and the rank as the result screen works them out.
void ApplyClearBonus(PlayResult& result) {
    // Held as a double so that the bonus is cut to a whole number only once, at the end: 1001 with
    // the factor 1.5 is 1501.5 and becomes 1501.
    double score = result.score;
    result.clearMark = 0;
    // A chart without notes earns no mark.
    if (result.notes > 0 && result.counts[0] == result.notes) {
        // All perfect is tested first, since such a play also has no bad or miss and would
        // otherwise get the lower mark.
        result.clearMark = 2;
        score *= 1.5;
    } else if (result.notes > 0 && result.counts[3] + result.counts[4] == 0) {
        result.clearMark = 1;
        score *= 1.2;
    }
    result.finalScore = static_cast<int>(score);
    // The rank is judged from the score with its bonus, against 1000 points per note.
    result.rank = SceneClear::RankOf(result.finalScore, result.notes * 1000);
}

std::string JsonString(const char* text) {
    std::string out = "\"";
    // Read as unsigned so that bytes from 0x80 up pass through unchanged; as negative chars they
    // would fall under the 0x20 test and be escaped.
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

} // namespace

PlayResult ResultOfPlay(SceneGame& game, int notes) {
    PlayResult result{};
    result.notes = notes;
    for (int i = 0; i < 5; ++i) {
        result.counts[i] = game.GetJudgeCount(i);
    }
    result.maxCombo = game.GetMaxCombo();
    result.score = game.GetScore();
    result.fast = game.GetFastCount();
    result.slow = game.GetSlowCount();
    result.hits = game.GetHitCount();
    result.meanOffsetMs = game.GetMeanHitErrorMs();
    // Needs notes, counts and score filled in, so it comes last.
    ApplyClearBonus(result);
    return result;
}

ReplayResult ToReplayResult(const PlayResult& result) {
    ReplayResult replay;
    // ReplayGradeCount must not exceed 5, the size of the counts copied from.
    for (int i = 0; i < ReplayGradeCount; ++i) {
        replay.counts[i] = result.counts[i];
    }
    replay.score = result.score;
    replay.maxCombo = result.maxCombo;
    replay.clearMark = result.clearMark;
    replay.finalScore = result.finalScore;
    replay.rank = result.rank;
    return replay;
}

namespace {

// The text starts with a comma because it is appended after the last field of the object; a normal
// play adds nothing.
std::string PracticeJson(const Practice& practice) {
    if (practice.IsNormal()) {
        return "";
    }
    std::string modifiers;
    // Puts a comma before every name but the first: mirror and random with seed 7 give
    // "mirror","random:7".
    const auto add = [&modifiers](const std::string& name) {
        modifiers += (modifiers.empty() ? "\"" : ",\"") + name + "\"";
    };
    if (practice.mirror) {
        add("mirror");
    }
    if (practice.random) {
        add("random:" + std::to_string(practice.randomSeed));
    }
    if (practice.hidden) {
        add("hidden");
    }
    if (practice.sudden) {
        add("sudden");
    }
    // A negative end means no end was set and is written as null, without quotes.
    const std::string to = practice.toMs >= 0 ? std::to_string(practice.toMs) : "null";
    return ",\"practice\":true,\"rate\":" + Practice::RateText(practice.ratePercent) +
           ",\"from\":" + std::to_string(practice.fromMs) + ",\"to\":" + to +
           ",\"loop\":" + (practice.loop ? "true" : "false") + ",\"modifiers\":[" + modifiers + "]";
}

} // namespace

void PrintPlayJson(const char* title, int difficulty, double speed, const Practice& practice,
                   const PlayResult& result) {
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
        "\"finalScore\":%d,\"rank\":%d,\"accuracy\":%.2f,\"fast\":%d,\"slow\":%d,\"meanOffsetMs\":%s%s}\n",
        JsonString(title).c_str(), difficulty, speed, result.notes, result.counts[0], result.counts[1],
        result.counts[2], result.counts[3], result.counts[4], result.maxCombo, result.score, result.clearMark,
        result.finalScore, result.rank, accuracy, result.fast, result.slow, mean,
        PracticeJson(practice).c_str());
    // Output to a pipe is buffered in blocks; the flush hands the line to the reader at once.
    std::fflush(stdout);
}
