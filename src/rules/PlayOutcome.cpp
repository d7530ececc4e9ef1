/*
 * Gathers a play's numbers from Scoring and HitStats into plain values, and turns them into a
 * replay's result or a line of JSON. Of copies the note count, counts and score, then Settle
 * derives the clear mark, final score and rank from those alone through Scoring's static
 * functions. The JSON joins the escaped title, a block of numbers and the practice fields.
 */
#include "rules/PlayOutcome.h"

#include "rules/HitStats.h"
#include "rules/Scoring.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Gives fields to append after others, hence the leading comma, and nothing at all for a normal
// play.
std::string PracticeJson(const Practice& practice) {
    if (practice.IsNormal()) {
        return "";
    }
    std::string modifiers;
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
    const std::string to = practice.toMs >= 0 ? std::to_string(practice.toMs) : "null";
    return ",\"practice\":true,\"rate\":" + Practice::RateText(practice.ratePercent) +
           ",\"from\":" + std::to_string(practice.fromMs) + ",\"to\":" + to +
           ",\"loop\":" + (practice.loop ? "true" : "false") + ",\"modifiers\":[" + modifiers + "]";
}

} // namespace

PlayOutcome PlayOutcome::Of(const Scoring& scoring, const HitStats& hitStats, std::size_t notes) {
    PlayOutcome outcome;
    outcome.notes = static_cast<int>(notes);
    for (int i = 0; i < GradeCount; ++i) {
        outcome.counts[i] = scoring.Count(i);
    }
    outcome.maxCombo = scoring.MaxCombo();
    outcome.score = scoring.Score();
    // Needs the notes, counts and score already in place.
    outcome.Settle();
    outcome.fast = hitStats.Fast();
    outcome.slow = hitStats.Slow();
    outcome.hits = hitStats.Hits();
    outcome.meanOffsetMs = hitStats.MeanMs();
    return outcome;
}

void PlayOutcome::Settle() {
    // A negative count would become a huge one as size_t.
    const auto noteCount = static_cast<std::size_t>(std::max(notes, 0));
    clearMark = Scoring::ClearMarkOf(counts, noteCount);
    // Needs the clear mark just set; the rank below is then taken from the score with the clear
    // bonus in it.
    finalScore = Scoring::FinalScore(score, clearMark);
    rank = Scoring::RankOf(finalScore, Scoring::MaxScore(noteCount));
}

double PlayOutcome::AccuracyPercent() const {
    return Scoring::AccuracyPercent(counts[PerfectIndex], counts[GreatIndex], counts[GoodIndex], notes);
}

ReplayResult PlayOutcome::ToReplayResult() const {
    ReplayResult result;
    for (int i = 0; i < ReplayGradeCount; ++i) {
        result.counts[i] = counts[i];
    }
    result.score = score;
    result.maxCombo = maxCombo;
    result.clearMark = clearMark;
    result.finalScore = finalScore;
    result.rank = rank;
    return result;
}

std::string PlayOutcome::Json(const std::string& title, int difficulty, double speed,
                              const Practice& practice) const {
    // Nothing judged has no mean.
    char mean[32] = "null";
    if (hits > 0) {
        std::snprintf(mean, sizeof mean, "%.2f", meanOffsetMs);
    }
    // The title and practice fields vary in length, so they are joined on outside this buffer,
    // where snprintf would cut them off. The mean goes in as text because it may be null.
    char line[512];
    std::snprintf(
        line, sizeof line,
        "\"difficulty\":%d,\"speed\":%g,\"notes\":%d,\"perfect\":%d,\"great\":%d,"
        "\"good\":%d,\"bad\":%d,\"miss\":%d,\"maxCombo\":%d,\"score\":%d,\"clearMark\":%d,"
        "\"finalScore\":%d,\"rank\":%d,\"accuracy\":%.2f,\"fast\":%d,\"slow\":%d,\"meanOffsetMs\":%s",
        difficulty, speed, notes, counts[0], counts[1], counts[2], counts[3], counts[4], maxCombo, score,
        clearMark, finalScore, rank, AccuracyPercent(), fast, slow, mean);
    return "{\"title\":" + JsonString(title) + "," + line + PracticeJson(practice) + "}";
}
