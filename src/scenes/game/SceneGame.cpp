/*
 * Runs one play on screen. Initialize builds a Play from the chart's setup; each Update then reads
 * the lanes from the keys or a watched journal, hands them to the Play and turns the events it
 * reports into effects, sounds, flashes and scene changes. Judging lies with the Play; this code
 * shows and records the results. journalFrame ties the recording together: frames, judgements and
 * the bounds of a practice pass are counted by it, so it may advance only together with the
 * journal.
 */
#include "scenes/game/SceneGame.h"

#include "core/Context.h"
#include "core/FrameRate.h"
#include "core/Lane.h"
#include "core/SceneSelectAccesser.h"
#include "data/replay/ReplayDesk.h"
#include "data/replay/ReplayStore.h"
#include "effects/EffectAnim.h"
#include "effects/EffectRegister.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/platform.h"
#include "rules/PassReplay.h"
#include "rules/Scoring.h"
#include "scenes/ChartPlaySetup.h"
#include "scenes/PlayReplayHeader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
// A spawn sets pulse to 1.5, so it takes about 0.5 / 0.025 = 20 updates to shrink back to 1.0.
constexpr double PulseShrink = 0.025;
constexpr double SpawnPulse = 1.5;
constexpr int FlashStart = 128;
// 128 is a multiple of 4, so a flash lands on exactly 0 after 32 song updates; EndShownUpdate
// subtracts without clamping.
constexpr int FlashFade = 4;
constexpr int LatestPressLagMs = 1000; // an older stamp is not this press's
constexpr int HoldFlashFrames = 20;
constexpr int QuickRetryFrames = 30; // the retry key held half a second
} // namespace

void SceneGame::Music::Start() {
    // The 1 plays from the beginning, where KeepPlaying passes 0 to go on from where the music
    // stopped.
    StartSound(handle, PlayBackground, 1);
}

void SceneGame::Music::KeepPlaying() {
    if (IsSoundPlaying(handle) == 0) {
        StartSound(handle, PlayBackground, 0); // resumes after a pause
    }
}

void SceneGame::Music::Halt() {
    HaltSound(handle);
}

void SceneGame::Music::End() {
    if (IsSoundPlaying(handle) == 1) {
        HaltSound(handle);
    }
}

int SceneGame::Music::PositionMs() {
    return SoundPositionMs(handle);
}

SceneGame::SceneGame(Context* context)
    : context(context), sceneId(SceneIdGame), maxScore(0), shownCombo(0), pulse(1.0), hitFlash(0),
      missFlash(0), isDemo(0), leadIn(0), fastSlow{}, fastSlowFrames{}, desk(nullptr), watched(nullptr),
      recording(false), journalFrame(0) {}

SceneGame::~SceneGame() = default;

// Also run by QuickRetry on a scene already in use, so whatever belongs to a single play must be
// set back here. leadIn is kept as it was set.
void SceneGame::Initialize() {
    const Data* data = context->GetData();
    maxScore = Scoring::MaxScore(data->notes.size());
    pulse = 1.0;
    ResetShown();
    SceneSelectAccesser* select = context->GetSceneSelectAccesser();
    isDemo = select != nullptr ? select->IsDemoPlay() : 0;
    music.handle = select != nullptr ? select->GetBgmHandle() : -1;

    desk = context->GetReplayDesk();
    watched = desk != nullptr ? desk->Watched() : nullptr;
    recording = desk != nullptr && watched == nullptr && (isDemo == 0 || desk->recordsDemo);
    journalFrame = 0;
    lanesOnControllers = 0;
    songFrom = passFrom = 0;
    // Empties what an earlier play left; otherwise its frames would come before this one's and
    // journalFrame would no longer be their index.
    if (recording) {
        desk->Recording() = Replay{};
    }
    // NoteJudgement fills this whenever there is a desk, so it is cleared even when nothing is
    // recorded.
    if (desk != nullptr) {
        desk->Judged().clear();
    }
    const int index = select == nullptr ? -1
                      : isDemo != 0     ? select->GetDemoMusicIndex()
                                        : select->GetMusicIndex();
    PlaySetup setup = ChartPlaySetup(*context, index);
    setup.leadIn = leadIn;
    // A watched replay comes before the demo: with both set, the journal is the source.
    setup.source = watched != nullptr ? PlaySource::Journal
                   : isDemo != 0      ? PlaySource::Demo
                                      : PlaySource::Player;
    if (watched != nullptr) {
        setup.keyTiming = watched->header.keyTiming;
        setup.presses = watched->presses;
    }
    play = std::make_unique<Play>(std::move(setup), music);
}

void SceneGame::ResetShown() {
    shownCombo = 0;
    hitFlash = missFlash = 0;
    std::fill(std::begin(fastSlow), std::end(fastSlow), 0);
    std::fill(std::begin(fastSlowFrames), std::end(fastSlowFrames), 0);
}

void SceneGame::Finalize() {
    if (watched != nullptr) {
        desk->StopWatching();
        watched = nullptr;
    }
}

// When StepUpdate returns false the play got no update, so no frame is stored and the count stands
// still. Otherwise the frame is pushed at index journalFrame, the number that judgements noted
// during the same step already carry.
void SceneGame::Update() {
    if (!StepUpdate()) {
        return;
    }
    if (recording) {
        desk->Recording().frames.push_back(play->Journal());
    }
    journalFrame += 1;
}

// Whether a controller that played a lane on the last update has gone.
bool SceneGame::ControllerLost() {
    Input& input = Input::GetInstance();
    unsigned bound = 0;
    for (int lane = 0; lane < LaneCount; ++lane) {
        bound |= input.LaneDevice(lane) >= 0 ? 1U << lane : 0U;
    }
    // Lanes 0 and 2 on controllers before (binary 101) and only lane 0 now (001) leave 100, so one
    // is lost. As the stored bits are then replaced, a loss is reported on a single update.
    // Initialize's 0 keeps the first update from reporting one.
    const bool lost = (lanesOnControllers & ~bound) != 0;
    lanesOnControllers = bound;
    return lost;
}

// The lanes and the pause as the keys or the watched journal give them; the demo's lanes are its own.
PlayInput SceneGame::ReadInput() {
    if (watched != nullptr) {
        // Past its end a journal reads as lanes at rest.
        const std::vector<ReplayFrame>& journal = watched->frames;
        return {journalFrame < journal.size() ? journal[journalFrame] : ReplayFrame{0}, false};
    }
    Input& input = Input::GetInstance();
    // The lanes are packed into the same frame form that a journal holds, so the Play takes live
    // and watched input alike.
    PlayInput read;
    for (int lane = 0; lane < LaneCount; ++lane) {
        read.frame = WithLaneState(read.frame, lane,
                                   LaneStateOf(input.GetLaneHeld(lane), input.GetLaneReleased(lane)));
    }
    if (input.GetPadHeld(PadButton9) == 1) {
        read.frame |= PausedFrame;
    }
    read.restartKey = input.GetKeyHeld(KeyBackspace) == 1;
    if (ControllerLost()) {
        read.frame |= PausedFrame; // the player cannot play on: as if they had paused
    }
    // How long before this update each key went down, from the machine's stamp of it.
    const int now = NowMilliseconds();
    for (int lane = 0; lane < LaneCount; ++lane) {
        const int stamped = input.LanePressTimeMs(lane);
        // Stamped at 10000, read at 10012 with a latency of 5, a press is 12 + 5 = 17 ms old. A
        // negative stamp, one later than now, or one more than 1000 ms old gives 0, the latency
        // left out too.
        const int age = now - stamped;
        // A controller that reports late was pressed that much earlier than its stamp.
        read.pressAgeMs[lane] =
            stamped >= 0 && age >= 0 && age <= LatestPressLagMs ? age + input.LaneLatencyMs(lane) : 0;
    }
    return read;
}

bool SceneGame::StepUpdate() {
    Input& input = Input::GetInstance();
    if (isDemo == 0) {
        input.Update();
    }
    pulse = std::max(pulse - PulseShrink, 1.0);
    // Initialize has already put a new Play in place here; returning false lets that play begin at
    // journal frame 0 on the next update.
    if (QuickRetry()) {
        return false;
    }
    // ReadInput takes a watched play's lanes and pause from the journal, so the viewer's own keys
    // are handled here. Each branch returns before the play is updated, which keeps play and
    // journal in step.
    if (watched != nullptr) {
        if (input.GetPadHeld(PadButton9) == 1) {
            HaltSound(music.handle);
            context->PushScene(SceneIdPause);
            return false;
        }
        if (input.GetPadHeld(PadButton1) == 1 || input.GetPadHeld(PadButton2) == 1) {
            LeaveReplay();
            return false;
        }
    }
    const PlayInput read = ReadInput();
    // One sound however many lanes go down on the same update, hence the break. The demo gets its
    // sound from DemoPressed events instead.
    if (isDemo == 0) {
        for (int lane = 0; lane < LaneCount; ++lane) {
            if (HeldOfLaneState(LaneStateIn(read.frame, lane)) == 1) {
                StartSound(context->GetData()->seChi, PlayBackground, 1);
                break;
            }
        }
    }
    play->Update(read);
    // Asks what the play journalled, not the key. A paused frame in a watched journal opens no
    // pause scene. Returning true still stores the frame, so a recording keeps its pauses and its
    // numbering.
    if ((play->Journal() & PausedFrame) != 0) {
        if (watched == nullptr) {
            context->PushScene(SceneIdPause);
        }
        return true;
    }
    // 0 stands for not set yet. The first song update opens both the song and its first pass;
    // later restarts move passFrom alone.
    if (play->SongUpdate() && songFrom == 0) {
        songFrom = passFrom = journalFrame;
    }
    ShowEvents();
    if (play->SongUpdate()) {
        RecordPresses();
        EndShownUpdate();
        if (isDemo != 0 && LeaveDemo()) {
            return true;
        }
    }
    return true;
}

void SceneGame::ShowEvents() {
    const Data* data = context->GetData();
    for (const PlayEvent& event : play->Events()) {
        switch (event.kind) {
        case PlayEventKind::Spawned:
            pulse = SpawnPulse;
            break;
        case PlayEventKind::HoldStarted:
            ShowHoldStart(event.lane);
            break;
        case PlayEventKind::Judged:
            NoteJudgement(event, false);
            ShowJudgement(event);
            break;
        case PlayEventKind::LeftOut:
            // A note left out is kept with the judgements but marked as out, and shows just the
            // miss flash, without wave, word or fast/slow mark.
            NoteJudgement(event, true);
            missFlash = FlashStart;
            break;
        case PlayEventKind::DemoPressed:
            StartSound(data->seChi, PlayBackground, 1);
            break;
        case PlayEventKind::PassFinished:
            KeepPassReplay();
            break;
        case PlayEventKind::Restarted:
            ResetShown();
            // This update still belongs to the old pass; the new one starts with the next frame.
            passFrom = journalFrame + 1;
            break;
        case PlayEventKind::SongEnded:
            break;
        case PlayEventKind::Finished:
            if (isDemo != 0) {
                context->ReturnScene(SceneIdSelect);
            } else {
                context->PushScene(SceneIdClear);
            }
            break;
        }
    }
}

void SceneGame::ShowHoldStart(int lane) {
    Data* data = context->GetData();
    // The new effect is handed to the register, and nothing here keeps or deletes it.
    context->GetEffectRegister()->RegisterEffect(new EffectAnim(
        LaneJudgeX(lane), LaneJudgeY(lane), HoldFlashFrames, &data->imgNote[lane], 1, 1.0, 1.0, 1.2, 1.2));
}

void SceneGame::ShowJudgement(const PlayEvent& event) {
    Data* data = context->GetData();
    EffectRegister* effects = context->GetEffectRegister();
    const int lane = event.lane;
    const int grade = event.grade;
    const double centreX = LaneCentreX(lane);
    const double centreY = LaneCentreY(lane);
    effects->RegisterEffect(new EffectAnim(centreX, centreY, 25, &data->imgWave, 1, 1.0, 1.0, 5.0, 5.0));
    // The word runs from 1.2 to 1.4 for Perfect and from 1.0 to 1.2 for the other grades.
    const double wordStart = grade == Perfect ? 1.2 : 1.0;
    effects->RegisterEffect(new EffectAnim(centreX, centreY, 30, &data->imgJudge[grade], 2, wordStart,
                                           wordStart, wordStart + 0.2, wordStart + 0.2));
    if (Scoring::IsHit(grade)) {
        effects->RegisterEffect(new EffectAnim(LaneJudgeX(lane), LaneJudgeY(lane), 20, &data->imgNote[lane],
                                               1, 1.0, 1.0, 1.2, 1.2));
        hitFlash = FlashStart;
        if (event.comboBonus) {
            effects->RegisterEffect(
                new EffectAnim(320.0, 340.0, 60, &data->imgEffect1, 1, 1.0, 1.0, 1.02, 1.02));
        }
    } else {
        missFlash = FlashStart;
    }
    ShowFastSlow(lane, grade, event.errorMs);
}

// Called after ShowEvents and on song updates only: a flash set to 128 leaves its own update at
// 124, and flashes and fast/slow marks stand still during a pause.
void SceneGame::EndShownUpdate() {
    if (hitFlash > 0) {
        hitFlash -= FlashFade;
    }
    if (missFlash > 0) {
        missFlash -= FlashFade;
    }
    for (std::int32_t& frames : fastSlowFrames) {
        frames = std::max(frames - 1, 0);
    }
}

// With EXTRAS, the retry key (Backspace, which starts a practice section again) held half a second
// starts a normal play afresh at once, without the pause menu's fade and the loading screen.
bool SceneGame::QuickRetry() {
    const Data* data = context->GetData();
    // The held count must equal 30 exactly, so a key that stays down retries once and not on every
    // update after.
    if (!data->settings.extras || isDemo != 0 || watched != nullptr || !data->practice.IsNormal() ||
        Input::GetInstance().GetKeyHeld(KeyBackspace) != QuickRetryFrames) {
        return false;
    }
    // Halted first, since Initialize fetches the music handle again and replaces the play.
    music.Halt();
    Initialize();
    return true;
}

// Z or X leaves the demo for the music select screen.
bool SceneGame::LeaveDemo() {
    // StepUpdate does not update Input during a demo; the keys are read directly here.
    if (IsKeyDown(KeyZ) == 0 && IsKeyDown(KeyX) == 0) {
        return false;
    }
    play->Leave();
    music.End();
    context->ReturnScene(SceneIdSelect);
    context->PushScene(SceneIdLoading);
    return true;
}

// When each press was made on the song's time, as the play took it: part of what re-judges a play whose
// presses are judged at their keys' times.
void SceneGame::RecordPresses() {
    if (recording) {
        // Runs on each song update and appends, so the recording gathers the presses in the order
        // the play gave them.
        const std::vector<ReplayPress>& presses = play->Presses();
        desk->Recording().presses.insert(desk->Recording().presses.end(), presses.begin(), presses.end());
    }
}

void SceneGame::NoteJudgement(const PlayEvent& event, bool out) {
    if (desk == nullptr) {
        return;
    }
    const auto laneByte = static_cast<std::uint8_t>(event.lane);
    const auto gradeByte = static_cast<std::uint8_t>(event.grade);
    // The desk's list also takes the clock, the error and the out mark; the recording below keeps
    // just frame, lane and grade.
    desk->Judged().push_back({journalFrame, laneByte, gradeByte, event.playClock, event.errorMs, out});
    if (recording) {
        desk->Recording().judgements.push_back({journalFrame, laneByte, gradeByte});
    }
}

// A looped practice pass that ran to its end is kept among the last plays, never as a best: as a
// replay of its own, the play's opening, the pass and a plain ending. Its failure only says so: a
// message box would stop the next pass.
void SceneGame::KeepPassReplay() {
    SceneSelectAccesser* select = context->GetSceneSelectAccesser();
    if (!recording || select == nullptr) {
        return;
    }
    // Must run before a Restarted event moves passFrom, or the bounds would no longer enclose the
    // finished pass. The recording does not hold the current update's frame yet, as Update pushes
    // it after the events are shown.
    Replay pass = PassReplay(desk->Recording(), {songFrom, passFrom, journalFrame});
    pass.header = PlayReplayHeader(*context, select->GetMusicIndex(), select->GetDifficulty());
    // The result is that of the finished pass, not of the play as a whole.
    pass.header.result = play->FinishedPass().ToReplayResult();
    std::string problem;
    if (!SaveReplay(pass, false, problem)) {
        std::fprintf(stderr, "replay not saved: %s\n", problem.c_str());
    }
}

// Leaving a replay before its end, as the demo is left: back to the music select screen.
void SceneGame::LeaveReplay() {
    // watched stays set here; Finalize ends the watching.
    play->Leave();
    music.End();
    context->ReturnScene(SceneIdSelect);
    context->PushScene(SceneIdLoading);
}

void SceneGame::ShowFastSlow(int lane, int grade, double errorMs) {
    fastSlow[lane] = HitStats::FastSlowOf(grade, errorMs);
    // A judgement that is neither fast nor slow gives 0 frames, which takes away at once a mark
    // still showing on that lane.
    fastSlowFrames[lane] = fastSlow[lane] != 0 ? FastSlowShowFrames : 0;
}

int SceneGame::GetSceneId() {
    return sceneId;
}

// There is no play until Initialize has run, so this and the getters below fall back to empty
// values until then. Finalize leaves the play in place, and its results can still be read
// afterwards.
PlayOutcome SceneGame::GetOutcome() {
    return play != nullptr ? play->Outcome() : PlayOutcome{};
}

void SceneGame::SetLeadIn(std::int32_t value) {
    // Read by Initialize alone: a value set during a play counts from the next Initialize, and a
    // quick retry uses it again.
    leadIn = value;
}

std::int32_t SceneGame::GetJudgeCount(int index) const {
    return play != nullptr ? play->GetScoring().Count(index) : 0;
}
std::int32_t SceneGame::GetMaxCombo() const {
    return play != nullptr ? play->GetScoring().MaxCombo() : 0;
}
std::int32_t SceneGame::GetScore() const {
    return play != nullptr ? play->GetScoring().Score() : 0;
}
int SceneGame::GetPhase() const {
    return play != nullptr ? play->GetPhase() : Opening;
}
int SceneGame::GetClock() const {
    return play != nullptr ? play->GetClock() : 0;
}
int SceneGame::GetCombo() const {
    return play != nullptr ? play->GetScoring().Combo() : 0;
}
int SceneGame::GetLiveNoteCount() const {
    return play != nullptr ? play->LiveNoteCount() : 0;
}
int SceneGame::GetRestarts() const {
    return play != nullptr ? play->GetRestarts() : 0;
}
