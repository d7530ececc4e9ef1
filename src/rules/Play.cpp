#include "rules/Play.h"

#include "core/FrameRate.h"
#include "core/Lane.h"
#include "rules/PlayMusic.h"
#include "rules/notes/NoteLong.h"
#include "rules/notes/NoteSingle.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr int OpeningLast = 30; // clock value of the last Opening update (31 updates)
constexpr int ReadyLast = 160;  // 161 updates
constexpr int ClosingLast = 30;
static_assert(Play::EndingUpdates == 1 + ClosingLast + 1, "the ending update and the closing wipe's");
constexpr int NoCandidate = DemoPlayer::NoCandidate;
} // namespace

Play::Play(PlaySetup setup, PlayMusic& music) : setup(std::move(setup)), music(music) {}

Play::~Play() = default;

int Play::EndFrameOf(double songSeconds, int practiceEndFrame) {
    if (practiceEndFrame >= 0) {
        return practiceEndFrame;
    }
    const double frames = songSeconds * FramesPerSecond;
    // A length too large for the clock would be undefined to convert; such a song simply never ends early.
    return frames >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(frames);
}

void Play::Emit(PlayEventKind kind, int lane, int grade, double errorMs, bool comboBonus) {
    events.push_back({kind, lane, grade, errorMs, clock - setup.leadIn, comboBonus});
}

LaneAction Play::Lane(int lane) const {
    if (!IsLane(lane)) {
        return {};
    }
    if (setup.source == PlaySource::Demo) {
        return demo.Action(lane);
    }
    const int state = LaneStateIn(journal, lane);
    return {HeldOfLaneState(state), ReleasedOfLaneState(state)};
}

int Play::LiveNoteCount() const {
    return static_cast<int>(
        std::count_if(notes.begin(), notes.end(), [](const auto& n) { return n != nullptr; }));
}

bool Play::Paused(const PlayInput& input) const {
    return (input.frame & PausedFrame) != 0;
}

void Play::Update(const PlayInput& input) {
    events.clear();
    presses.clear();
    pressAgeMs.fill(0);
    thisUpdate = updatesRun++;
    songUpdate = false;
    if (setup.source == PlaySource::Journal) {
        journal = input.frame;
    } else if (setup.source == PlaySource::Demo) {
        journal = demo.WithLanes(0);
    } else {
        journal = input.frame & ~(PausedFrame | RestartFrame | CorrectionForward | CorrectionBack);
    }
    // A pause stops the music for an update; a replay's journal pauses where the player did.
    if (Paused(input)) {
        music.Halt();
        journal |= PausedFrame;
        return;
    }
    switch (phase) {
    case Opening:
        StepPhase(OpeningLast, Ready);
        return;
    case Ready:
        StepPhase(ReadyLast, Playing);
        return;
    case Closing:
        if (clock == ClosingLast) {
            clock = 0;
            phase = Opening;
            Emit(PlayEventKind::Finished);
        } else {
            clock += 1;
        }
        return;
    default:
        UpdatePlaying(input);
        return;
    }
}

void Play::StepPhase(int last, GamePhase next) {
    if (clock == last) {
        clock = 0;
        phase = next;
    } else {
        clock += 1;
    }
}

void Play::Leave() {
    clock = 0;
    phase = Opening;
}

void Play::UpdatePlaying(const PlayInput& input) {
    // Ending on the play clock itself; a song whose length does not fit ends at once instead of never.
    if (RestartWanted(input)) {
        // A looped section that reached its end finished a pass; the restart key abandons one.
        Restart(setup.loop && clock >= setup.endFrame);
        return;
    }
    if (clock >= setup.endFrame) {
        clock = 0;
        music.End();
        phase = Closing;
        Emit(PlayEventKind::SongEnded);
        return;
    }
    if (clock == setup.leadIn) {
        music.Start();
    }
    if (clock > setup.leadIn) {
        music.KeepPlaying();
    }
    const int r = clock - setup.leadIn;
    songUpdate = true;
    const Spawns spawns = SpawnDueNotes(r);
    CorrectClock(r, spawns, input);
    CountMisses();
    int candidates[LaneCount] = {NoCandidate, NoCandidate, NoCandidate, NoCandidate};
    double distances[LaneCount] = {};
    FindCandidates(candidates, distances);
    if (setup.source == PlaySource::Demo) {
        int kinds[LaneCount];
        for (int lane = 0; lane < LaneCount; ++lane) {
            kinds[lane] = candidates[lane] == NoCandidate ? NoCandidate : notes[candidates[lane]]->GetKind();
        }
        for (const int lane : demo.Decide(kinds, distances)) {
            Emit(PlayEventKind::DemoPressed, lane);
        }
        journal = demo.WithLanes(journal);
    }
    TakePresses(r, input);
    JudgeCandidates(candidates, distances);
    scoring.EndUpdate();
    if (setup.source == PlaySource::Demo) {
        demo.EndUpdate();
    }
    clock += 1;
}

// A practice section starts again when it ends with its loop on, or at once on the restart key.
bool Play::RestartWanted(const PlayInput& input) const {
    if (setup.source == PlaySource::Demo || !setup.practising) {
        return false;
    }
    if (setup.source == PlaySource::Journal) {
        return (input.frame & RestartFrame) != 0;
    }
    return (setup.loop && clock >= setup.endFrame) || input.restartKey;
}

void Play::Restart(bool passFinished) {
    if (passFinished) {
        finishedPass = Outcome();
        Emit(PlayEventKind::PassFinished);
    }
    music.Halt();
    for (auto& note : notes) {
        note.reset();
    }
    scoring.Reset();
    hitStats.Reset();
    clock = 0;
    lastPositionMs = -1;
    restarts += 1;
    journal |= RestartFrame;
    Emit(PlayEventKind::Restarted);
}

Play::Spawns Play::SpawnDueNotes(int r) {
    Spawns spawns{false, false};
    for (const ChartNote& record : setup.chart) {
        if (record.spawnFrame == r) {
            SpawnNote(record);
            Emit(PlayEventKind::Spawned, record.lane);
            spawns.now = true;
        } else if (record.spawnFrame == r + 1) {
            spawns.next = true;
        }
    }
    return spawns;
}

void Play::SpawnNote(const ChartNote& record) {
    if (!IsLane(record.lane)) {
        return;
    }
    std::unique_ptr<Note> note;
    if (record.kind == TapRed || record.kind == TapGreen) {
        note = std::make_unique<NoteSingle>(record.lane, record.speed, record.kind);
    } else if (record.kind == Hold) {
        note = std::make_unique<NoteLong>(record.lane, record.speed, record.holdLength);
    } else {
        return;
    }
    auto freeSlot = std::find(notes.begin(), notes.end(), nullptr);
    if (freeSlot != notes.end()) {
        *freeSlot = std::move(note);
    } else {
        notes.push_back(std::move(note));
    }
}

// Catch up with the music the player hears, and wait for it when the clock has run ahead: after a stall
// the frames catch up on their schedule (at most one window of frames) but the stopped music does not.
// Never on updates whose step must not be skipped or run twice (a spawn or the music's start), and not
// for music that stands (ended, or gone) or is far behind (it looped back): the song must still end.
void Play::CorrectClock(int r, Spawns spawns, const PlayInput& input) {
    if (setup.source == PlaySource::Journal) {
        clock += (input.frame & CorrectionForward) != 0 ? 1 : (input.frame & CorrectionBack) != 0 ? -1 : 0;
        return;
    }
    const int position = music.PositionMs();
    const bool musicMoves = position > lastPositionMs;
    lastPositionMs = position;
    // Before the music starts there is nothing to keep time with: a clock that raced through the lead-in
    // would leave the notes spawned in it late for the music.
    if (r < 0 || spawns.next || clock + 1 == setup.endFrame) {
        return;
    }
    const double lag = position - setup.audioOffsetMs - r * PlayClockStepMs;
    if (lag > PlayClockStepMs) {
        clock += 1;
        journal |= CorrectionForward;
    } else if (r > 0 && !spawns.now && musicMoves && lag < -PlayClockStepMs &&
               lag >= -(FramesPerSecond + 1) * PlayClockStepMs) {
        clock -= 1;
        journal |= CorrectionBack;
    }
}

void Play::CountMisses() {
    for (auto& note : notes) {
        if (note != nullptr && note->IsOut() == -1) {
            Emit(PlayEventKind::LeftOut, note->GetLane(), Miss);
            scoring.AddOut();
            note.reset();
        }
    }
}

// When each lane that went down on this update was pressed, on the song's time: a player's from the
// keys' stamps, a replay's from its record (so that it is judged again at the same time), the demo's at
// the update itself.
void Play::TakePresses(int r, const PlayInput& input) {
    const auto songMs = static_cast<std::int64_t>(std::lround(r * PlayClockStepMs));
    const std::vector<ReplayPress>& recorded = setup.presses;
    while (nextPress < recorded.size() && recorded[nextPress].frame < thisUpdate) {
        ++nextPress;
    }
    for (int lane = 0; lane < LaneCount; ++lane) {
        if (HeldOfLaneState(LaneStateIn(journal, lane)) != 1) {
            continue;
        }
        std::int64_t age = 0;
        if (setup.source == PlaySource::Player) {
            age = input.pressAgeMs[lane];
        } else if (setup.source == PlaySource::Journal) {
            for (std::size_t i = nextPress; i < recorded.size() && recorded[i].frame == thisUpdate; ++i) {
                if (recorded[i].lane == lane) {
                    age = songMs - recorded[i].songMs;
                }
            }
        }
        presses.push_back(
            {thisUpdate, static_cast<std::uint8_t>(lane), static_cast<std::int32_t>(songMs - age)});
        pressAgeMs[lane] = static_cast<int>(std::clamp<std::int64_t>(age, 0, LatestPressAgeMs));
    }
}

// The nearest live note of each lane is the one a press judges.
void Play::FindCandidates(int candidates[], double distances[]) {
    for (std::size_t slot = 0; slot < notes.size(); ++slot) {
        Note* note = notes[slot].get();
        if (note == nullptr) {
            continue;
        }
        const int lane = note->GetLane();
        const double distance = note->Move();
        if (IsLane(lane) && (candidates[lane] == NoCandidate || distance < distances[lane])) {
            candidates[lane] = static_cast<int>(slot);
            distances[lane] = distance;
        }
    }
}

void Play::JudgeCandidates(const int candidates[], const double distances[]) {
    for (int lane = 0; lane < LaneCount; ++lane) {
        if (candidates[lane] == NoCandidate) {
            continue;
        }
        std::unique_ptr<Note>& note = notes[candidates[lane]];
        const bool wasHeld = note->IsHeld();
        // A fresh press is timed by its key: judged where the note was then only with key timing on,
        // but its hit error is always the key's own.
        const int age = Lane(lane).held == 1 && !wasHeld ? pressAgeMs[lane] : 0;
        const double distance =
            setup.keyTiming && age > 0 ? std::abs(note->EdgeOffsetBefore(age)) : distances[lane];
        const int grade = note->Judge(distance, Lane(lane));
        if (!wasHeld && note->IsHeld()) {
            Emit(PlayEventKind::HoldStarted, lane);
        }
        if (!IsGrade(grade)) {
            continue; // NoJudge changes nothing
        }
        const double errorMs = note->HitErrorMs() - age;
        note.reset();
        const bool bonus = scoring.Add(grade);
        hitStats.Add(grade, errorMs);
        Emit(PlayEventKind::Judged, lane, grade, errorMs, bonus);
    }
}
