/*
 * Turns the outcome of a finished play into a timed screen: a wipe in, rows revealed step by step,
 * then a wipe out to the music select. Initialize copies the outcome and resets the phase and
 * timer; Update advances them, and Draw derives the wipe and the reveal from them. The first
 * update of the showing phase runs Evaluate, which must come before the music is chosen because it
 * swaps in the final score and settles record and replay. Once the keys count, the player can flip
 * to the hit-error page, take the suggested offset, watch the replay or leave.
 */
#include "scenes/result/SceneClear.h"

#include "core/Context.h"
#include "core/SceneGameAccesser.h"
#include "core/SceneSelectAccesser.h"
#include "data/replay/ReplayDesk.h"
#include "data/scores/HighScoreFile.h"
#include "effects/EffectAnim.h"
#include "effects/EffectRegister.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/platform.h"
#include "rules/HitStats.h"
#include "rules/Scoring.h"
#include "scenes/ReplayHints.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The fade phases test for this value before adding 1, so each lasts 31 updates, timer 0 to 30.
constexpr int FadeLast = 30;
constexpr int RevealStep = 15; // frames between two revealed rows
// Has to equal 10 * RevealStep: the sound and the stamp effect fire at this exact timer value,
// while the resting rank image shows from k = 10.
constexpr int RankRevealFrame = 150;
// Has to be at least 6 * RevealStep, since the sound is tested inside the k >= 6 branch and would
// never play at a smaller value.
constexpr int MarkRevealFrame = 90;
constexpr int TileRows = 15;
constexpr int TileColumns = 20;
// This and the next three index imgJudge2, past the entries that DrawResults takes by grade.
constexpr int LabelAllPerfect = 5;
constexpr int LabelFullCombo = 6;
constexpr int LabelScore = 7;
constexpr int LabelNewRecord = 8;
constexpr const char* NotSavedText = "RECORD NOT SAVED";
// Counted in reveal steps, not frames: 9 * 15 puts the details at timer 135.
constexpr int DetailsRevealStep = 9; // between the score and the rank
constexpr unsigned DetailColour = 0xFFFFFF;
constexpr unsigned FastCountColour = 0x66CCFF;
constexpr unsigned SlowCountColour = 0xFFAA66;

} // namespace

SceneClear::SceneClear(Context* context)
    : context(context), sceneId(SceneIdClear), phase(ResultFadeIn), timer(0), musicIndex(0), difficulty(0),
      score(0), rank(0), maxScore(0), clearMark(0), bgmVolume(255), recordNotSaved(false), replayed(false),
      replayNotSaved(false), showingPlot(false) {}

void SceneClear::Initialize() {
    SceneSelectAccesser* select = context->GetSceneSelectAccesser();
    musicIndex = select->GetMusicIndex();
    difficulty = select->GetDifficulty();
    outcome = context->GetSceneGameAccesser()->GetOutcome();
    maxScore = Scoring::MaxScore(context->GetData()->notes.size());
    score = outcome.score;
    phase = ResultFadeIn;
    timer = 0;
    clearMark = 0;
    bgmVolume = 255;
    recordNotSaved = false;
    const ReplayDesk* desk = context->GetReplayDesk();
    // Read once here and kept, so saving, the record label and the offset all agree on whether
    // this was a replay.
    replayed = desk != nullptr && desk->Watched() != nullptr;
    replayNotSaved = false;
    submitTicket = -1;
    showingPlot = false;
    // A replay is measured against the offset stored in its header, not the present setting. The
    // value is held apart from the settings because taking a suggestion overwrites those.
    playOffsetMs =
        replayed ? desk->Watched()->header.audioOffsetMs : context->GetData()->settings.audioOffsetMs;
    offsetTaken = false;
    atSuggested.reset();
}

void SceneClear::Finalize() {}

// A chart without notes was not played: it earns no mark and no record.
bool SceneClear::HasNotes() const {
    return !context->GetData()->notes.empty();
}

// Runs once, at timer 0 of the showing phase. Score and rank are set before the early return, so a
// replay or an empty chart still shows its result.
void SceneClear::Evaluate() {
    const Data* data = context->GetData();
    clearMark = outcome.clearMark;
    score = outcome.finalScore;
    rank = outcome.rank;
    if (!HasNotes() || replayed) {
        return; // a replay watched keeps nothing
    }
    // The catalogue keeps the old best until the select screen reloads it. A practice play is kept
    // as a replay among the last plays, never as a record.
    const bool best = data->practice.IsNormal() && data->songs[musicIndex].highScore[difficulty] < score;
    // The comparison is strict, so equalling the old best is no record.
    if (best) {
        SaveScore();
    }
    // Has to follow SaveScore, which may set recordNotSaved: a best that failed to reach the disk
    // is not passed on as a best replay.
    SaveReplayOfPlay(best && !recordNotSaved);
}

// Makes no check that the score is a best; the caller decides that, after Evaluate has filled in
// score, rank and mark.
void SceneClear::SaveScore() {
    std::string problem;
    if (!WriteHighScore(context->GetData()->songs[musicIndex].title, difficulty, score, rank, clearMark,
                        &problem)) {
        recordNotSaved = true;
        ShowMessageBox(
            (std::string(context->GetData()->settings.Text(TextId::RecordNotSaved)) + problem).c_str(),
            Caption);
    }
}

int SceneClear::ResultMusic() {
    const Data* data = context->GetData();
    // With a maxScore of 1000000, a score of 800000 already gets seSa and 799999 gets seBcd.
    return static_cast<double>(score) >= 0.8 * static_cast<double>(maxScore) ? data->seSa : data->seBcd;
}

void SceneClear::Update() {
    Input::GetInstance().Update();
    const Data* data = context->GetData();
    switch (phase) {
    case ResultFadeIn:
        if (timer == FadeLast) {
            timer = 0;
            phase = ResultShowing;
            return;
        }
        timer += 1;
        return;
    case ResultShowing: {
        // Timer 0 is seen by one update only, as the keys that return early are not accepted until
        // much later. A second pass would save the play again.
        if (timer == 0) {
            Evaluate();
        }
        // Kept looping: restarted whenever it is found silent.
        const int music = ResultMusic();
        if (IsSoundPlaying(music) == 0) {
            bgmVolume = 255;
            SetSoundVolume(music, data->settings.MusicLevel(bgmVolume));
            StartSound(music, PlayLoop, 1);
        }
        Input& input = Input::GetInstance();
        // The timer must exceed 150, so the plot page cannot be up while DrawResults still has its
        // sounds and stamp to trigger.
        if (timer > ZAcceptedAfter && input.GetKeyHeld(KeyTab) == 1) {
            showingPlot = !showingPlot;
            // Called on every flip; it returns by itself when the plot is being hidden or the
            // judging is already done.
            JudgeAtSuggestedOffset();
        }
        if (timer > ZAcceptedAfter && input.GetKeyHeld(KeyUseOffset) == 1) {
            UseSuggestedOffset();
        }
        if (timer > ZAcceptedAfter && input.GetKeyHeld(KeyR) == 1) {
            // Leaves the update at once, so neither the leave button nor the timer is handled
            // after it.
            WatchReplay();
            return;
        }
        if (timer > ZAcceptedAfter && input.GetPadHeld(PadButton1) == 1) {
            // The fade-out counts from 0 again, for both the volume and the wipe.
            timer = 0;
            phase = ResultFadeOut;
            StartSound(data->seCancel, PlayBackground, 1);
            return;
        }
        timer += 1;
        return;
    }
    case ResultFadeOut: {
        // Takes the track that is actually sounding, and falls back to seBcd when seSa is silent.
        const int music = IsSoundPlaying(data->seSa) == 1 ? data->seSa : data->seBcd;
        // Loses 9 per update: 255 at timer 0, 165 at timer 10, 3 at timer 28.
        SetSoundVolume(music, data->settings.MusicLevel(255 - 9 * timer));
        if (timer == FadeLast) {
            HaltSound(music);
            timer = 0;
            phase = ResultFadeIn;
            context->ReturnScene(SceneIdSelect);
            context->PushScene(SceneIdLoading);
            return;
        }
        timer += 1;
        return;
    }
    default:
        return;
    }
}

void SceneClear::Draw() {
    const Data* data = context->GetData();
    DrawImage(0, 0, data->imgBackResult, 1);
    static constexpr const char* TitleFormats[DifficultyCount] = {
        "-RESULT-   %s   EASY", "-RESULT-   %s   NORMAL", "-RESULT-   %s   HARD", "-RESULT-   %s   EXPERT"};
    if (difficulty >= 0 && difficulty < DifficultyCount) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The format comes from a table, hence the silenced warning. Each entry must keep exactly
        // one %s for the title, as the compiler no longer checks it.
        DrawFormattedTextAt(100, 64, 0xFFFFFF, TitleFormats[difficulty], data->songs[musicIndex].title);
#pragma GCC diagnostic pop
    }
    switch (phase) {
    case ResultFadeIn:
        DrawWipe(20 - timer / 2); // shrinks toward the top edge
        break;
    case ResultShowing:
        if (showingPlot) {
            DrawOffsetPlot();
        } else {
            DrawResults();
        }
        DrawReplayState();
        break;
    case ResultFadeOut:
        DrawWipe(timer / 2); // grows down from the top edge
        break;
    default:
        break;
    }
}

// Rows 0..n of tiles, densest at the top, the lowest row the faintest once the band is short enough.
void SceneClear::DrawWipe(int n) {
    const Data* data = context->GetData();
    // Stopping at r = n keeps the cell index from going negative. With n = 3, rows 0 to 3 ask for
    // cells 3, 2, 1 and 0, capped at the last cell; a larger n than the screen has rows only makes
    // the visible ones denser.
    for (int r = 0; r <= n && r < TileRows; ++r) {
        const int cell = std::min(n - r, Data::FadeCells - 1);
        for (int column = 0; column < TileColumns; ++column) {
            DrawImage(Data::FadeTile * column, Data::FadeTile * r, data->imgFade[cell], 1);
        }
    }
}

void SceneClear::DrawResults() {
    Data* data = context->GetData();
    // Whole steps elapsed: timer 44 gives k = 2, so two grade rows show, and timer 45 brings the
    // third.
    const int k = timer / RevealStep;
    for (int grade = 0; grade < GradeCount; ++grade) {
        if (k >= grade + 1) {
            DrawImage(20, 148 + 40 * grade, data->imgJudge2[grade], 1);
            DrawNumber(280, 148 + 40 * grade, outcome.counts[grade]);
        }
    }
    if (k >= 6 && HasNotes()) {
        const int mark = outcome.clearMark == AllPerfect  ? LabelAllPerfect
                         : outcome.clearMark == FullCombo ? LabelFullCombo
                                                          : -1;
        if (mark >= 0) {
            DrawImage(20, 348, data->imgJudge2[mark], 1);
            // Drawing triggers this sound at a single timer value, so it relies on one Draw per
            // update: a skipped one loses it, a repeated one plays it twice.
            if (timer == MarkRevealFrame) {
                StartSound(data->seFull, PlayBackground, 1);
            }
        }
    }
    SetBlendMode(BlendNone, 0);
    if (k >= 8) {
        DrawImage(342, 148, data->imgJudge2[LabelScore], 1);
        DrawNumber(594, 148, score);
    }
    const int shownRank = Scoring::RankOf(score, maxScore);
    if (timer == RankRevealFrame) {
        StartSound(data->sePiron, PlayBackground, 1);
        // Registered while drawing, so the stamp shows once at its start scale before its first update.
        context->GetEffectRegister()->RegisterEffect(
            new EffectAnim(480, 278, 20, &data->imgResult[shownRank], 1, 1.0, 1.0, 1.4, 1.4));
    }
    if (k >= 10) {
        DrawImageRotated(480, 278, 1.0, 0.0, data->imgResult[shownRank], 1, 0);
        // Tested first because the catalogue still holds the old best after a failed write, so the
        // new-record test below would also pass.
        if (recordNotSaved) {
            DrawTextAt(372, 188, NotSavedText, NotSavedColour, 0);
        } else if (!replayed && HasNotes() && data->practice.IsNormal() &&
                   data->songs[musicIndex].highScore[difficulty] < score) {
            DrawImage(372, 188, data->imgJudge2[LabelNewRecord], 1);
        }
    }
    if (k >= DetailsRevealStep && data->settings.extras) {
        DrawDetails();
    }
    // The prompt appears at timer 180, though the keys already count from 151.
    if (k >= 12) {
        DrawTextAt(242, 408, "PRESS Z KEY...", 0xEEEEEE, 0);
    }
}

// Max combo, accuracy and timing, in the free band under the judgement rows and the rank stamp.
void SceneClear::DrawDetails() {
    const Data* data = context->GetData();
    const double accuracy = outcome.AccuracyPercent();
    const Settings& settings = data->settings;
    // Two rows under the panels, their middle left free for the prompt.
    DrawFormattedTextAt(20, 388, DetailColour, settings.Text(TextId::ResultMaxCombo), outcome.maxCombo);
    DrawFormattedTextAt(408, 388, DetailColour, settings.Text(TextId::ResultAccuracy), accuracy);
    DrawFormattedTextAt(20, 412, FastCountColour, "FAST  %d", outcome.fast);
    DrawFormattedTextAt(120, 412, SlowCountColour, "SLOW  %d", outcome.slow);
    // Without hits there is no mean to print, so a fixed text takes its place.
    if (outcome.hits > 0) {
        DrawFormattedTextAt(408, 412, DetailColour, settings.Text(TextId::ResultMean), outcome.meanOffsetMs);
    } else {
        DrawTextAt(408, 412, settings.Text(TextId::ResultNoMean), DetailColour, 0);
    }
    const double mean = outcome.meanOffsetMs;
    // The sign of the mean picks the wording, late when above 0, so the number itself is printed
    // without its sign.
    if (const std::optional<int> suggested = SuggestedOffset()) {
        DrawFormattedTextAt(20, 440, HintColour,
                            settings.Text(offsetTaken ? TextId::ResultOffsetTaken
                                          : mean > 0  ? TextId::ResultSuggestLate
                                                      : TextId::ResultSuggestEarly),
                            static_cast<int>(std::lround(std::abs(mean))), *suggested, playOffsetMs);
    }
}

// Empty when extras are off or HitStats finds no ground for a suggestion; callers must test it
// before reading the value.
std::optional<int> SceneClear::SuggestedOffset() const {
    if (!context->GetData()->settings.extras ||
        !HitStats::SuggestsOffset(outcome.hits, outcome.meanOffsetMs)) {
        return std::nullopt;
    }
    // Adds the rounded mean to the offset of the play, not to the current setting, so the answer
    // stays the same after it is taken. Played at 10 ms with a mean of 12.4, it gives 22 before
    // and after; using the setting would then give 34.
    return std::clamp(playOffsetMs + static_cast<int>(std::lround(outcome.meanOffsetMs)),
                      -Settings::MaxAudioOffsetMs, Settings::MaxAudioOffsetMs);
}

// Kept with the other settings at once: the next play is the one it is for.
void SceneClear::UseSuggestedOffset() {
    const std::optional<int> suggested = SuggestedOffset();
    // A second press does nothing, so the settings are written and the sound played once per
    // result.
    if (!suggested || offsetTaken) {
        return;
    }
    Data* data = context->GetData();
    data->settings.audioOffsetMs = *suggested;
    SaveSettings(data->settings);
    offsetTaken = true;
    StartSound(data->seEnter, PlayBackground, 1);
}

// Works from the last digit leftwards, so x is where the units go: 305 at x = 594 puts 5 at 594, 0
// at 570 and 3 at 546.
void SceneClear::DrawNumber(int x, int y, int value) {
    const Data* data = context->GetData();
    // A negative value is drawn as 0, which also keeps the digit index within 0 to 9.
    int rest = std::max(value, 0);
    // The test comes after the drawing so that 0 still shows one digit.
    do {
        DrawImage(x, y, data->imgNum3[rest % 10], 1);
        x -= 24;
        rest /= 10;
    } while (rest > 0);
}

int SceneClear::GetSceneId() {
    return sceneId;
}
