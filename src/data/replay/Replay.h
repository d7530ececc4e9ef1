#pragma once
// One recorded play: who played what and how it ended (the header), and the journal that the play
// scene re-runs to re-judge it. A play is a loop of 1/60 s updates whose only outside inputs are the
// lanes and the clock's corrections from the heard music, so those, per update, are the whole journal.
#include "data/practice/Practice.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint32_t ReplayVersion = 1;
// Version 2 adds the practice (rate, section, modifiers) and the restart of a section; a normal play
// is still written as version 1, so games that read only that keep reading it.
constexpr std::uint32_t PracticeReplayVersion = 2;
// Version 3 judges presses at their keys' own times, so its presses are part of the journal; the
// practice follows as in version 2 when the play is one.
constexpr std::uint32_t KeyTimingReplayVersion = 3;
constexpr int ReplayGradeCount = 5;

// What the result screen showed, clear bonus and rank included.
struct ReplayResult {
    std::int32_t counts[ReplayGradeCount] = {}; // Perfect, Great, Good, Bad, Miss
    std::int32_t score = 0;                     // before the clear bonus
    std::int32_t maxCombo = 0;
    std::int32_t clearMark = 0; // 0 none, 1 full combo, 2 all perfect
    std::int32_t finalScore = 0;
    std::int32_t rank = 0;
    bool operator==(const ReplayResult&) const = default;
};

using ChartDigest = std::array<std::uint8_t, 32>; // SHA-256

struct ReplayHeader {
    std::uint32_t version = ReplayVersion;
    ChartDigest chart{}; // the chart file and the song's offset and length
    std::string title;   // at most ReplayTitleLimit bytes
    std::int32_t difficulty = 0;
    double speed = 1.0; // the speed factor the chart was loaded with
    std::int32_t audioOffsetMs = 0;
    std::int64_t date = 0; // seconds since 1970 (UTC)
    ReplayResult result;
    Practice practice;      // the normal play unless the file is of version 2 or 3
    bool keyTiming = false; // presses judged at their keys' times (version 3)
};

// One update of the play scene, packed in 16 bits: per lane (3 bits each, lane 0 lowest) the held
// count as 0, 1 or "2 or more" and whether the released count is 1; then the clock's correction.
using ReplayFrame = std::uint16_t;
constexpr int LaneStateBits = 3;
constexpr ReplayFrame CorrectionForward = 1U << 12; // the clock took one extra step
constexpr ReplayFrame CorrectionBack = 2U << 12;    // the clock waited one step
constexpr ReplayFrame PausedFrame = 1U << 14;       // the player paused on this update
constexpr ReplayFrame RestartFrame = 1U << 15;      // a practice section started again (version 2)
constexpr ReplayFrame ReplayFrameMask = 0x7FFF;
constexpr ReplayFrame PracticeFrameMask = 0xFFFF;

// A lane's 3 bits from its counters, and the counters that read the same to the play.
int LaneStateOf(int held, int released);
int HeldOfLaneState(int state);
int ReleasedOfLaneState(int state);
int LaneStateIn(ReplayFrame frame, int lane);
ReplayFrame WithLaneState(ReplayFrame frame, int lane, int state);

// A lane going down during the play, for analysis only: on which update, and when on the song's time
// the machine saw the key (ms from the music's start, as the play clock counts it).
struct ReplayPress {
    std::uint32_t frame = 0;
    std::uint8_t lane = 0;
    std::int32_t songMs = 0;
    bool operator==(const ReplayPress&) const = default;
};

// A judgement the play made; re-judging must make the same ones on the same updates.
struct ReplayJudgement {
    std::uint32_t frame = 0;
    std::uint8_t lane = 0;
    std::uint8_t grade = 0; // grade code 0, 2, 4, 6, 8
    bool operator==(const ReplayJudgement&) const = default;
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames; // every update of the play scene, from its first
    std::vector<ReplayPress> presses;
    std::vector<ReplayJudgement> judgements;
};

constexpr std::size_t ReplayTitleLimit = 63;
