/*
 * Runs a play of a chart, one Update per frame, through the phases Opening, Ready, Playing and
 * Closing, each timed on the shared clock. A Playing frame spawns the due notes, nudges the clock
 * towards the music, drops notes that got away, moves the rest, judges the nearest in each lane
 * and settles the score. Lanes are driven by the player, by a demo or by a watched replay's
 * journal. frameBits gathers the lanes and events of one frame, and a recording stores it once per
 * counted frame. Initialize must come before the first Update.
 */
#include "scenes/SceneGame.h"

#include "core/Context.h"
#include "core/FrameRate.h"
#include "core/Lane.h"
#include "core/SafeDelete.h"
#include "core/SceneSelectAccesser.h"
#include "data/replay/ReplayDesk.h"
#include "effects/EffectAnim.h"
#include "effects/EffectRegister.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/platform.h"
#include "play/NoteLong.h"
#include "play/NoteSingle.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr int OpeningLast = 30; // clock value of the last Opening update (31 updates)
constexpr int ReadyLast = 160;  // 161 updates
constexpr int ClosingLast = 30;
constexpr double FrameMs = 16.666666; // one play-clock step compared with the music
// A spawn swells the pulse to 1.5; at 0.025 an update it is back at 1.0 after about 20 updates
// unless another note spawns.
constexpr double PulseShrink = 0.025;
constexpr double SpawnPulse = 1.5;
// 128 falls by 4 an update and lands exactly on 0 after 32. EndPlayFrame does not clamp the
// flashes, so a start that is no multiple of the fade would end below 0.
constexpr int FlashStart = 128;
constexpr int FlashFade = 4;
constexpr int NotePoints = 1000;
constexpr int ComboBonusEvery = 100;
constexpr int ComboBonus = 10000;
constexpr int OutPenalty = 500;
constexpr int MissIndex = 4;
constexpr double DemoPressDistance = 10.0;
constexpr int LatestPressLagMs = 1000; // an older stamp is not this press's

// Score change and whether the combo goes on, indexed by grade code / 2 (also the count index).
struct GradeRule {
    int points;
    bool hit;
};
// A grade code of 4 reads row 2: 100 points and the combo goes on. A note that leaves unjudged
// does not use this table; it costs OutPenalty.
constexpr GradeRule GradeRules[5] = {{1000, true}, {500, true}, {100, true}, {0, false}, {-200, false}};
} // namespace

SceneGame::SceneGame(Context* context)
    : context(context), sceneId(SceneIdGame), score(0), maxScore(0), combo(0), shownCombo(0), maxCombo(0),
      clock(0), pulse(1.0), music(0), phase(Opening), hitFlash(0), missFlash(0), judgeCounts{},
      isDemo(0), demoHeld{}, leadIn(0), audioOffsetMs(0), fastSlow{}, fastSlowFrames{}, desk(nullptr),
      watched(nullptr), recording(false), journalFrame(0), frameBits(0), restarts(0) {}

SceneGame::~SceneGame() {
    DeleteNotes();
}

void SceneGame::Initialize() {
    const auto noteCount = static_cast<long long>(context->GetData()->notes.size());
    // Multiplied in long long because 3,000,000 notes would already give 3,000,000,000, more than
    // an int holds; the cap then makes the cast fit.
    maxScore = static_cast<std::int32_t>(std::min<long long>(noteCount * NotePoints, INT_MAX));
    pulse = 1.0;
    ResetCounts();
    clock = 0;
    phase = Opening;
    SceneSelectAccesser* select = context->GetSceneSelectAccesser();
    isDemo = select != nullptr ? select->IsDemoPlay() : 0;
    std::fill(std::begin(demoHeld), std::end(demoHeld), 0);
    music = select != nullptr ? select->GetBgmHandle() : -1;
    audioOffsetMs = context->GetData()->settings.audioOffsetMs;
    DeleteNotes();
    restarts = 0;

    desk = context->GetReplayDesk();
    watched = desk != nullptr ? desk->Watched() : nullptr;
    // Watching and recording exclude each other, so a replay does not record itself; a demo is
    // recorded only if the desk asks for it.
    recording = desk != nullptr && watched == nullptr && (isDemo == 0 || desk->recordsDemo);
    journalFrame = 0;
    if (recording) {
        desk->Recording() = Replay{};
    }
    if (desk != nullptr) {
        desk->Judged().clear();
    }
    if (watched != nullptr) {
        // The journal speaks of lanes, not keys: one key per lane while it plays.
        for (int lane = 0; lane < LaneCount; ++lane) {
            Input::GetInstance().SetLaneKey(lane, DefaultLaneKeys[lane]);
        }
    }
}

// Shared by Initialize and RestartSection. The clock, the live notes and the restart count are not
// touched, so both callers handle those themselves.
void SceneGame::ResetCounts() {
    score = combo = shownCombo = maxCombo = 0;
    std::fill(std::begin(judgeCounts), std::end(judgeCounts), 0);
    hitFlash = missFlash = 0;
    hitStats.Reset();
    std::fill(std::begin(fastSlow), std::end(fastSlow), 0);
    std::fill(std::begin(fastSlowFrames), std::end(fastSlowFrames), 0);
}

void SceneGame::Finalize() {
    DeleteNotes();
    // Initialize replaced the lane keys only for a watched replay, so only then are the player's
    // keys loaded again here. desk cannot be null inside, since watched comes from it.
    if (watched != nullptr) {
        Input::GetInstance().LoadKeyConfig();
        desk->StopWatching();
        watched = nullptr;
    }
}

// Deletes the notes but keeps the slots, which SpawnNote fills again before it adds new ones.
void SceneGame::DeleteNotes() {
    for (Note*& note : liveNotes) {
        SafeDelete<Note>::GetInstance()(note);
    }
}

int SceneGame::GetLiveNoteCount() const {
    return static_cast<int>(
        std::count_if(liveNotes.begin(), liveNotes.end(), [](Note* n) { return n != nullptr; }));
}

void SceneGame::Update() {
    const std::vector<ReplayFrame>* journal = watched != nullptr ? &watched->frames : nullptr;
    // Past its end a journal reads as lanes at rest.
    frameBits = journal != nullptr && journalFrame < journal->size() ? (*journal)[journalFrame] : 0;
    // False means the frame does not count: nothing is stored and the journal stays put, so a
    // viewer who pauses goes on at the same journal frame.
    if (!StepUpdate()) {
        return;
    }
    if (recording) {
        desk->Recording().frames.push_back(frameBits);
    }
    journalFrame += 1;
}

bool SceneGame::StepUpdate() {
    Input& input = Input::GetInstance();
    if (isDemo == 0) {
        input.Update();
    }
    pulse = std::max(pulse - PulseShrink, 1.0);
    if (watched != nullptr) {
        if (input.GetPadHeld(PadButton9) == 1) {
            HaltSound(music);
            context->PushScene(SceneIdPause);
            return false;
        }
        if (input.GetPadHeld(PadButton1) == 1 || input.GetPadHeld(PadButton2) == 1) {
            LeaveReplay();
            return false;
        }
        PlayJournalLanes();
    } else {
        // Taken here so that paused frames and the phases outside Playing have their lanes too;
        // UpdatePlaying takes them again after the demo's presses.
        RecordLanes();
    }
    if (isDemo == 0) {
        for (int lane = 0; lane < LaneCount; ++lane) {
            // One sound per update, however many lanes went down together. The demo plays its own
            // in PlayDemo.
            if (input.GetLaneHeld(lane) == 1) {
                StartSound(context->GetData()->seChi, PlayBackground, 1);
                break;
            }
        }
    }
    // A pause in the journal stops the music for an update, as the player's pause did.
    const bool paused =
        watched != nullptr ? (frameBits & PausedFrame) != 0 : input.GetPadHeld(PadButton9) == 1;
    if (paused) {
        HaltSound(music);
        frameBits |= PausedFrame;
        // A pause from the journal only silences the music and holds the clock for this frame; no
        // pause screen opens for the viewer. Returning true makes the paused frame count in the
        // journal.
        if (watched == nullptr) {
            context->PushScene(SceneIdPause);
        }
        return true;
    }
    switch (phase) {
    case Opening:
        if (clock == OpeningLast) {
            clock = 0;
            phase = Ready;
        } else {
            clock += 1;
        }
        return true;
    case Ready:
        if (clock == ReadyLast) {
            clock = 0;
            phase = Playing;
        } else {
            clock += 1;
        }
        return true;
    case Closing:
        if (clock == ClosingLast) {
            clock = 0;
            phase = Opening;
            if (isDemo != 0) {
                context->ReturnScene(SceneIdSelect);
            } else {
                context->PushScene(SceneIdClear);
            }
        } else {
            clock += 1;
        }
        return true;
    default:
        UpdatePlaying();
        return true;
    }
}

// The clock value at which the play closes. Without a select accesser, or with an index outside
// the song list, it is 0, which the clock has reached from the start.
int SceneGame::EndFrame() const {
    SceneSelectAccesser* select = context->GetSceneSelectAccesser();
    const std::vector<SongInfo>& songs = context->GetData()->songs;
    if (context->GetData()->practicePlan.endFrame >= 0) {
        return context->GetData()->practicePlan.endFrame; // a practice chart has its own length
    }
    if (select == nullptr) {
        return 0;
    }
    const int index = isDemo != 0 ? select->GetDemoMusicIndex() : select->GetMusicIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= songs.size()) {
        return 0;
    }
    const double frames = songs[index].lengthSeconds * FramesPerSecond;
    // A length too large for the clock would be undefined to convert; such a song simply never ends early.
    return frames >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(frames);
}

void SceneGame::UpdatePlaying() {
    Input& input = Input::GetInstance();
    // The demo plays on the default lane keys; LoadKeyConfig brings the player's back when the
    // song ends or the demo is left.
    if (clock == 0 && isDemo != 0) {
        for (int lane = 0; lane < LaneCount; ++lane) {
            input.SetLaneKey(lane, DefaultLaneKeys[lane]);
        }
    }
    // Ending on the play clock itself; a song whose length does not fit ends at once instead of never.
    const int end = EndFrame();
    // Tested before the end of the song, because a looping section restarts at that same clock
    // value and would otherwise go to Closing.
    if (RestartWanted(end)) {
        RestartSection();
        return;
    }
    if (clock >= end) {
        clock = 0;
        if (IsSoundPlaying(music) == 1) {
            HaltSound(music);
        }
        input.LoadKeyConfig();
        phase = Closing;
        return;
    }
    if (clock == leadIn) {
        StartSound(music, PlayBackground, 1);
    }
    if (clock > leadIn && IsSoundPlaying(music) == 0) {
        StartSound(music, PlayBackground, 0); // resumes after a pause
    }

    // The chart's own frame: negative during the lead-in and 0 when the music starts. With a
    // lead-in of 120, clock 150 gives 30. It is kept from before the correction, so spawns and
    // press times in this update share one value.
    const int r = clock - leadIn;
    const Spawns spawns = SpawnDueNotes(r);
    CorrectClock(r, end, spawns);
    CountMisses();
    // Each lane's NoCandidate has to be written out: an entry left off the list would be 0, which
    // is a real slot.
    int candidates[LaneCount] = {NoCandidate, NoCandidate, NoCandidate, NoCandidate};
    double distances[LaneCount] = {};
    FindCandidates(candidates, distances);
    // The demo needs this frame's distances, and has to press before JudgeCandidates looks at the
    // lanes.
    if (isDemo != 0) {
        PlayDemo(candidates, distances);
    }
    if (watched == nullptr) {
        RecordLanes(); // as judged: the demo has pressed its lanes by now
        RecordPresses(r);
    }
    JudgeCandidates(candidates, distances);
    EndPlayFrame();
}

// Searches the whole chart each time, so the records need no order. The match is exact: a chart
// frame the clock jumps over would lose its notes, and one played twice would spawn them twice.
// The two flags let CorrectClock avoid both.
SceneGame::Spawns SceneGame::SpawnDueNotes(int r) {
    Spawns spawns{false, false};
    for (const ChartNote& record : context->GetData()->notes) {
        if (record.spawnFrame == r) {
            SpawnNote(record);
            pulse = SpawnPulse;
            spawns.now = true;
        } else if (record.spawnFrame == r + 1) {
            spawns.next = true;
        }
    }
    return spawns;
}

// Catch up with the music the player hears, except on frames whose next step must not be skipped.
// The clock only waits for the part of the lag that the audio offset adds, never for music that
// stalls, and never on a step that would then run twice (a spawn or the music's start).
void SceneGame::CorrectClock(int r, int end, Spawns spawns) {
    if (watched != nullptr) {
        // Repeats the recorded corrections instead of measuring again: the sound's position varies
        // from run to run, and judgements would then fall on other frames than in the recorded
        // play.
        clock += (frameBits & CorrectionForward) != 0 ? 1 : (frameBits & CorrectionBack) != 0 ? -1 : 0;
        return;
    }
    // A forward correction adds 1 here and EndPlayFrame adds another, so the value clock + 1 would
    // not be played at all.
    if (clock + 1 == leadIn || spawns.next || clock + 1 == end) {
        return;
    }
    const int position = SoundPositionMs(music);
    // Before the music starts its position says nothing about what is heard.
    const int heard = r >= 0 ? position - audioOffsetMs : position;
    // At r = 60 the chart stands at 1000 ms. Music heard at 1020 is more than a frame ahead, so
    // the clock moves on by 2 in this update.
    if (heard - r * FrameMs > FrameMs) {
        clock += 1;
        frameBits |= CorrectionForward;
    } else if (r > 0 && !spawns.now && heard - r * FrameMs < -FrameMs && position - r * FrameMs >= -FrameMs) {
        // At r = 60 with an offset of 30, a position of 1000 is heard as 970, and the clock waits:
        // EndPlayFrame only gives back the 1 taken here. Had the music stalled at 900, the
        // position itself would be over a frame behind and the clock would run on.
        clock -= 1;
        frameBits |= CorrectionBack;
    }
}

void SceneGame::CountMisses() {
    for (Note*& note : liveNotes) {
        if (note != nullptr && note->IsOut() == -1) {
            // Noted before the deletion, since the lane is read from the note. The error is a
            // plain 0.0, and hitStats gets no entry for such a note.
            NoteJudgement(note->GetLane(), Miss, 0.0, true);
            score -= OutPenalty;
            combo = 0;
            missFlash = FlashStart;
            SafeDelete<Note>::GetInstance()(note);
            judgeCounts[MissIndex] += 1;
        }
    }
}

// The nearest live note of each lane is the one a press judges.
void SceneGame::FindCandidates(int candidates[], double distances[]) {
    for (std::size_t slot = 0; slot < liveNotes.size(); ++slot) {
        Note* note = liveNotes[slot];
        if (note == nullptr) {
            continue;
        }
        const int lane = note->GetLane();
        // This call is what advances the notes, once per update and whether or not their lane is
        // valid. A second call in the same update would move them twice.
        const double distance = note->Move();
        // On equal distances the lower slot keeps the lane. Slots are reused, so that need not be
        // the older note.
        if (IsLane(lane) && (candidates[lane] == NoCandidate || distance < distances[lane])) {
            candidates[lane] = static_cast<int>(slot);
            distances[lane] = distance;
        }
    }
}

void SceneGame::JudgeCandidates(const int candidates[], const double distances[]) {
    for (int lane = 0; lane < LaneCount; ++lane) {
        if (candidates[lane] == NoCandidate) {
            continue;
        }
        // The slot found by FindCandidates is still right, because nothing is spawned or deleted
        // in between except this lane's own note.
        Note*& note = liveNotes[candidates[lane]];
        const int grade = note->Judge(distances[lane]);
        if (grade < Perfect || grade > Miss || grade % 2 != 0) {
            continue; // NoJudge; odd codes are never produced and change nothing
        }
        // Has to be read while the note still exists; it is deleted just below.
        const double errorMs = note->HitErrorMs();
        NoteJudgement(lane, grade, errorMs, false);
        SafeDelete<Note>::GetInstance()(note);
        ApplyGrade(lane, grade);
        hitStats.Add(grade, errorMs);
        ShowFastSlow(lane, grade, errorMs);
    }
}

void SceneGame::EndPlayFrame() {
    Input& input = Input::GetInstance();
    maxCombo = std::max(maxCombo, combo);
    if (hitFlash > 0) {
        hitFlash -= FlashFade;
    }
    if (missFlash > 0) {
        missFlash -= FlashFade;
    }
    // The floor applies to the sum of the update, not to each step: with 100 points, a note that
    // leaves (-500) and a hit worth 1000 in the same update end at 600.
    score = std::max(score, 0);
    for (std::int32_t& frames : fastSlowFrames) {
        frames = std::max(frames - 1, 0);
    }

    if (isDemo != 0) {
        // Asks the keys directly, because StepUpdate does not refresh Input during a demo.
        if (IsKeyDown(KeyZ) != 0 || IsKeyDown(KeyX) != 0) {
            clock = 0;
            if (IsSoundPlaying(music) == 1) {
                HaltSound(music);
            }
            input.LoadKeyConfig();
            phase = Opening;
            context->ReturnScene(SceneIdSelect);
            context->PushScene(SceneIdLoading);
            return;
        }
        // A lane the demo holds keeps counting held frames: were it pressed afresh, that press would
        // judge whichever note of the lane is nearest.
        for (int lane = 0; lane < LaneCount; ++lane) {
            if (demoHeld[lane] == 0) {
                input.ClearLane(lane);
            }
        }
    }
    clock += 1;
}

void SceneGame::SpawnNote(const ChartNote& record) {
    // A record with a lane off the field or an unknown kind makes no note.
    if (!IsLane(record.lane)) {
        return;
    }
    Note* note = nullptr;
    if (record.kind == TapRed || record.kind == TapGreen) {
        note = new NoteSingle(context, record.lane, record.speed, record.kind);
    } else if (record.kind == Hold) {
        note = new NoteLong(context, record.lane, record.speed, record.holdLength);
    } else {
        return;
    }
    const Practice& practice = context->GetData()->practice;
    note->SetVeil(practice.hidden, practice.sudden);
    // Reusing null slots keeps the vector no longer than the largest number of notes alive at
    // once.
    auto freeSlot = std::find(liveNotes.begin(), liveNotes.end(), nullptr);
    if (freeSlot != liveNotes.end()) {
        *freeSlot = note;
    } else {
        liveNotes.push_back(note);
    }
}

// Releases first, then presses: a lane the demo holds is pressed once more each frame.
void SceneGame::PlayDemo(const int candidates[], const double distances[]) {
    Input& input = Input::GetInstance();
    const int chi = context->GetData()->seChi;
    bool pressing[LaneCount] = {};
    for (int lane = 0; lane < LaneCount; ++lane) {
        if (candidates[lane] == NoCandidate || distances[lane] >= DemoPressDistance) {
            continue;
        }
        // For a hold the demo already holds, coming this near means letting go. The release is
        // judged in this same update.
        if (liveNotes[candidates[lane]]->GetKind() == Hold && demoHeld[lane] != 0) {
            input.ClearLane(lane);
            input.ReleaseLane(lane);
            demoHeld[lane] = 0;
        } else {
            pressing[lane] = true;
        }
    }
    for (int lane = 0; lane < LaneCount; ++lane) {
        if (demoHeld[lane] != 0) {
            input.PressLane(lane);
        }
        if (!pressing[lane]) {
            continue;
        }
        StartSound(chi, PlayBackground, 1);
        input.PressLane(lane);
        // Set after the press, so the repeated press above begins on the next frame, while
        // EndPlayFrame already leaves the lane's count alone on this one.
        if (liveNotes[candidates[lane]]->GetKind() == Hold) {
            demoHeld[lane] = 1;
        }
    }
}

// Expects an even grade code inside the table, as JudgeCandidates has checked. The word images are
// indexed by the code itself, the rules and counts by half of it.
void SceneGame::ApplyGrade(int lane, int grade) {
    Data* data = context->GetData();
    EffectRegister* effects = context->GetEffectRegister();
    const double centreX = LaneCentreX(lane);
    const double centreY = LaneCentreY(lane);
    effects->RegisterEffect(new EffectAnim(centreX, centreY, 25, &data->imgWave, 1, 1.0, 1.0, 5.0, 5.0));
    const double wordStart = grade == Perfect ? 1.2 : 1.0;
    effects->RegisterEffect(new EffectAnim(centreX, centreY, 30, &data->imgJudge[grade], 2, wordStart,
                                           wordStart, wordStart + 0.2, wordStart + 0.2));
    const GradeRule& rule = GradeRules[grade / 2];
    if (rule.hit) {
        effects->RegisterEffect(new EffectAnim(LaneJudgeX(lane), LaneJudgeY(lane), 20, &data->imgNote[lane],
                                               1, 1.0, 1.0, 1.2, 1.2));
    }
    score += rule.points;
    judgeCounts[grade / 2] += 1;
    if (rule.hit) {
        combo += 1;
        hitFlash = FlashStart;
        // The hit that makes the combo 100 earns its own points and the bonus: 1000 + 10000 for a
        // Perfect. The next bonus comes at 200.
        if (combo > 0 && combo % ComboBonusEvery == 0) {
            score += ComboBonus;
            effects->RegisterEffect(
                new EffectAnim(320.0, 340.0, 60, &data->imgEffect1, 1, 1.0, 1.0, 1.02, 1.02));
        }
    } else {
        combo = 0;
        missFlash = FlashStart;
    }
}

void SceneGame::PlayJournalLanes() {
    Input& input = Input::GetInstance();
    for (int lane = 0; lane < LaneCount; ++lane) {
        // Runs after the input was read, so the journal's lanes replace whatever the viewer's keys
        // did.
        const int state = LaneStateIn(frameBits, lane);
        input.SetLaneCounts(lane, HeldOfLaneState(state), ReleasedOfLaneState(state));
    }
}

void SceneGame::RecordLanes() {
    Input& input = Input::GetInstance();
    for (int lane = 0; lane < LaneCount; ++lane) {
        // In Playing this runs a second time on the same frame, when a correction bit may already
        // be set, so WithLaneState has to leave the bits outside its lane as they are.
        frameBits =
            WithLaneState(frameBits, lane, LaneStateOf(input.GetLaneHeld(lane), input.GetLaneReleased(lane)));
    }
}

// When each press was made on the song's time, from the machine's stamp of its key, for analysis.
void SceneGame::RecordPresses(int r) {
    if (!recording) {
        return;
    }
    Input& input = Input::GetInstance();
    const int now = NowMilliseconds();
    for (int lane = 0; lane < LaneCount; ++lane) {
        if (input.GetLaneHeld(lane) != 1) {
            continue;
        }
        const int stamped = KeyPressTimeMs(input.GetLaneKey(lane));
        // A missing stamp, one from the future or one over a second old counts as no lag.
        // Otherwise the press is dated back: at r = 60 a stamp 12 ms old gives 1000 - 12 = 988.
        const int lag =
            stamped >= 0 && now - stamped >= 0 && now - stamped <= LatestPressLagMs ? now - stamped : 0;
        const auto songMs = static_cast<std::int32_t>(std::lround(r * FrameMs)) - lag;
        desk->Recording().presses.push_back({journalFrame, static_cast<std::uint8_t>(lane), songMs});
    }
}

void SceneGame::NoteJudgement(int lane, int grade, double errorMs, bool out) {
    if (desk == nullptr) {
        return;
    }
    const auto laneByte = static_cast<std::uint8_t>(lane);
    const auto gradeByte = static_cast<std::uint8_t>(grade);
    // The desk's list is filled in watched plays too; the replay's own list below grows only while
    // recording.
    desk->Judged().push_back({journalFrame, laneByte, gradeByte, clock - leadIn, errorMs, out});
    if (recording) {
        desk->Recording().judgements.push_back({journalFrame, laneByte, gradeByte});
    }
}

// Leaving a replay before its end, as the demo is left: back to the music select screen.
void SceneGame::LeaveReplay() {
    clock = 0;
    if (IsSoundPlaying(music) == 1) {
        HaltSound(music);
    }
    phase = Opening;
    context->ReturnScene(SceneIdSelect);
    context->PushScene(SceneIdLoading);
}

// A practice section starts again when it ends with its loop on, or at once on Backspace.
bool SceneGame::RestartWanted(int end) {
    const Practice& practice = context->GetData()->practice;
    // Comes first, so even a restart bit in a journal does nothing unless a practice is set.
    if (isDemo != 0 || practice.IsNormal()) {
        return false;
    }
    if (watched != nullptr) {
        return (frameBits & RestartFrame) != 0;
    }
    return (practice.loop && clock >= end) || Input::GetInstance().GetKeyHeld(KeyBackspace) == 1;
}

// The phase stays Playing, so the section begins again without Opening and Ready. UpdatePlaying
// returns right after, which leaves the clock at 0 for the next update. The recording runs on, and
// the bit makes a watched replay restart on the same frame.
void SceneGame::RestartSection() {
    HaltSound(music);
    DeleteNotes();
    ResetCounts();
    clock = 0;
    restarts += 1;
    frameBits |= RestartFrame;
}

void SceneGame::ShowFastSlow(int lane, int grade, double errorMs) {
    fastSlow[lane] = HitStats::FastSlowOf(grade, errorMs);
    // A judgement that is neither fast nor slow sets 0, which also ends the lane's earlier mark at
    // once.
    fastSlowFrames[lane] = fastSlow[lane] != 0 ? FastSlowShowFrames : 0;
}

int SceneGame::GetSceneId() {
    return sceneId;
}

std::int32_t SceneGame::GetJudgeCount(int index) {
    return index >= 0 && index < 5 ? judgeCounts[index] : 0;
}
std::int32_t SceneGame::GetMaxCombo() {
    return maxCombo;
}
std::int32_t SceneGame::GetScore() {
    return score;
}
// Initialize does not reset this value, so it stays until set again. Changing it during Playing
// would shift the chart frame and with it the spawns.
void SceneGame::SetLeadIn(std::int32_t value) {
    leadIn = value;
}
// Like the other hit statistics, this covers judged notes since the last reset, not those that
// left unjudged.
std::int32_t SceneGame::GetFastCount() {
    return hitStats.Fast();
}
std::int32_t SceneGame::GetSlowCount() {
    return hitStats.Slow();
}
std::int32_t SceneGame::GetHitCount() {
    return hitStats.Hits();
}
double SceneGame::GetMeanHitErrorMs() {
    return hitStats.MeanMs();
}
