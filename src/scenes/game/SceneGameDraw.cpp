// The play screen's drawing. Besides painting, it keeps shownCombo and registers the combo pop
// effects, so those exist only on frames on which the play scene is drawn.
#include "core/Colours.h"
#include "core/Context.h"
#include "core/Lane.h"
#include "effects/EffectAnim.h"
#include "effects/EffectRegister.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/platform.h"
#include "scenes/PlayColours.h"
#include "scenes/ReplayHints.h"
#include "scenes/game/NotePainter.h"
#include "scenes/game/SceneGame.h"

#include <algorithm>

namespace {
constexpr unsigned MeterColour = 0x0E0E0E;
constexpr unsigned Red = 0xFF0000;
constexpr int MeterSegments = 60; // segments of a full meter
constexpr int MeterSegmentHeight = 8;
constexpr int PopFrames = 20;
constexpr int ComboBigFrom = 100; // from this combo on the large style is used
constexpr int OnesDigitX = 368;
constexpr int DigitWidth = 32;
constexpr double ComboLabelX = 320.0;
constexpr double ComboLabelY = 140.0;
constexpr double DigitY = 172.0;
constexpr unsigned FastColour = 0x33BBFF;
constexpr unsigned SlowColour = 0xFF7733;
constexpr int FastSlowBelow = 26; // px from the judgement word's centre down to the text's top
constexpr int FastSlowHalfWidth = 18;

// Splits the 60 segments of a full meter unevenly among five cell images, so the colour changes
// faster near the top: 24 segments of cell 0, 12 each of 1 and 2, then 6 each of 3 and 4. Segment
// 47 gets cell 2 and segment 48 cell 3; anything from 54 up stays at cell 4, so the index cannot
// leave those five.
int MeterCell(int segment) {
    if (segment < 24) {
        return 0;
    }
    if (segment < 36) {
        return 1;
    }
    if (segment < 48) {
        return 2;
    }
    return segment < 54 ? 3 : 4;
}

void DrawTileRow(int y, int image) {
    for (int x = 0; x < ScreenWidth; x += Data::FadeTile) {
        DrawImage(x, y, image, 1);
    }
}
} // namespace

// The order of the calls is the stacking order: notes lie under the hit circle and the centre
// circle, the texts over the playfield, and the phase overlay comes last so that its tiles cover
// everything else.
void SceneGame::Draw() {
    if (play == nullptr) {
        return;
    }
    Data* data = context->GetData();
    const int combo = play->GetScoring().Combo();
    SetFilterMode(FilterBilinear);
    DrawRectangle(0, 0, ScreenWidth, ScreenHeight, PlayfieldColour, 1);
    DrawImage(0, 0, data->imgBackGame, 1);
    DrawNotes();
    DrawImage(0, 0, data->imgHitCircle, 1);
    DrawImageRotated(CentreX, CentreY, pulse, 0.0, data->imgCenterCircle, 1, 0);
    DrawImageRotated(CentreX, CentreY, 1.0, 0.0, data->imgBlueCircle, 1, 0);
    DrawPressedLanes();
    if (combo > 0) {
        DrawCombo();
    }
    // Set after DrawCombo, which compares the new combo with this one to start its pops. It is
    // also set at combo 0: after a break at combo 1 the next hit is 1 again, and it would not pop
    // if the old 1 were still kept here.
    shownCombo = combo;
    DrawMeter();
    DrawFormattedTextAt(10, 0, White, "SCORE %d", play->GetScoring().Score());
    DrawPractice();
    DrawFastSlow();
    DrawDemoText();
    DrawReplayMark();
    DrawPhaseOverlay();
    SetFilterMode(FilterNearest);
}

// A practice play says what is practised under the score, and how often its section started again.
void SceneGame::DrawPractice() {
    const Practice& practice = context->GetData()->practice;
    if (practice.IsNormal()) {
        return;
    }
    DrawFormattedTextAt(10, 20, PracticeColour, "PRACTICE  %s", practice.Describe().c_str());
    if (play->GetRestarts() > 0) {
        DrawFormattedTextAt(10, 40, PracticeColour, "%s %d", practice.loop ? "LOOP" : "RESTART",
                            play->GetRestarts());
    }
}

void SceneGame::DrawNotes() {
    const Data* data = context->GetData();
    const NotePainter painter(data->imgNote, data->practice.hidden, data->practice.sudden);
    for (const auto& note : play->Notes()) {
        // Slots without a note are null and are skipped.
        if (note != nullptr) {
            painter.Draw(*note);
        }
    }
}

void SceneGame::DrawPressedLanes() {
    Input& input = Input::GetInstance();
    Data* data = context->GetData();
    for (int lane = 0; lane < LaneCount; ++lane) {
        // A watched replay and the demo press their lanes in the play, not on the keys.
        const int held = watched != nullptr || isDemo != 0 ? play->Lane(lane).held : input.GetLaneHeld(lane);
        if (held > 0) {
            DrawImage(LaneSquareX(lane), LaneSquareY(lane), data->imgNote[lane], 1);
        }
    }
}

void SceneGame::DrawCombo() {
    Data* data = context->GetData();
    EffectRegister* effects = context->GetEffectRegister();
    const int combo = play->GetScoring().Combo();
    const bool big = combo >= ComboBigFrom;
    const int* label = big ? &data->imgCombo2 : &data->imgCombo;
    const int* digits = big ? data->imgNum2 : data->imgNum;
    const double scale = big ? 1.2 : 1.0;
    const double labelPopEnd = big ? 1.5 : 1.3;
    const double digitPopEnd = 1.5;
    // Compares with the last drawn frame, so a combo that grew by several between two draws still
    // pops once.
    const bool changed = combo != shownCombo;

    DrawImageRotated(ComboLabelX, ComboLabelY, scale, 0.0, *label, 1, 0);
    if (changed) {
        // The effect gets the address of the handle inside Data, not of a local, because it lives
        // on for PopFrames after this call has returned.
        effects->RegisterEffect(new EffectAnim(ComboLabelX, ComboLabelY, PopFrames, label, 1, scale, scale,
                                               labelPopEnd, labelPopEnd));
    }
    // From the ones digit leftwards until the remaining value is 0.
    int x = OnesDigitX;
    // Combo 123 draws 3 at x 368, 2 at 336 and 1 at 304. The ones digit stays in place and longer
    // numbers grow to the left.
    for (int value = combo; value > 0; value /= 10, x -= DigitWidth) {
        const int* digit = &digits[value % 10];
        DrawImageRotated(x, DigitY, scale, 0.0, *digit, 1, 0);
        if (changed) {
            effects->RegisterEffect(
                new EffectAnim(x, DigitY, PopFrames, digit, 1, scale, scale, digitPopEnd, digitPopEnd));
        }
    }
}

void SceneGame::DrawMeter() {
    Data* data = context->GetData();
    DrawRectangle(0, 0, MeterSegmentHeight, ScreenHeight, MeterColour, 1);
    // Whole score points per segment, rounded down. A maxScore of 1000000 gives 16666, so a score
    // of 500000 lights 30 segments. A maxScore below 60 gives 0, which the next line catches
    // before it would divide by it.
    const int perSegment = maxScore / MeterSegments;
    const int segments = perSegment == 0 ? 0 : play->GetScoring().Score() / perSegment;
    for (int k = 0; k < segments; ++k) {
        DrawImage(0, ScreenHeight - MeterSegmentHeight * k, data->imgMeter[MeterCell(k)], 1);
    }
    // The top edge of the highest lit segment, so the flashes cover just the filled part. With 30
    // segments it is ScreenHeight - 232, which is where segment 29 was drawn.
    const int flashTop = ScreenHeight + MeterSegmentHeight - MeterSegmentHeight * segments;
    SetBlendMode(BlendAlpha, hitFlash);
    DrawRectangle(0, flashTop, MeterSegmentHeight, ScreenHeight, White, 1);
    SetBlendMode(BlendAlpha, missFlash);
    DrawRectangle(0, flashTop, MeterSegmentHeight, ScreenHeight, Red, 1);
    SetBlendMode(BlendNone, 0);
}

// Under the judgement word of the lane, fading with it.
void SceneGame::DrawFastSlow() {
    const Settings& settings = context->GetData()->settings;
    // The marks need both the extras switch and their own switch, and they disappear as soon as
    // the play leaves the Playing phase, even with frames left to show.
    if (!settings.extras || !settings.fastSlow || play->GetPhase() != Playing) {
        return;
    }
    for (int lane = 0; lane < LaneCount; ++lane) {
        if (fastSlowFrames[lane] == 0) {
            continue;
        }
        const int x = static_cast<int>(LaneCentreX(lane)) - FastSlowHalfWidth;
        const int y = static_cast<int>(LaneCentreY(lane)) + FastSlowBelow;
        // Multiplied before dividing, since the integer division would otherwise give 0 for every
        // count below 30. A full 30 frames gives 255, 15 gives 127 and the last frame 8.
        SetBlendMode(BlendAlpha, fastSlowFrames[lane] * 255 / FastSlowShowFrames);
        if (fastSlow[lane] < 0) {
            DrawTextAt(x, y, "FAST", FastColour, 0);
        } else {
            DrawTextAt(x, y, "SLOW", SlowColour, 0);
        }
    }
    SetBlendMode(BlendNone, 0);
}

void SceneGame::DrawDemoText() {
    constexpr int BlinkFrames = 60;
    // Shown for 60 clock steps and hidden for 60: clock 0 to 59 shows the text, 60 to 119 hides
    // it, 120 shows it again.
    if (isDemo != 0 && (play->GetClock() / BlinkFrames) % 2 == 0) {
        DrawTextAt(120, 232, "DEMO PLAY", White, 0);
        DrawTextAt(400, 232, "PRESS Z OR X", White, 0);
    }
}

void SceneGame::DrawReplayMark() {
    if (watched == nullptr) {
        return;
    }
    SetBlendMode(BlendNone, 0);
    DrawTextAt(120, 232, "REPLAY", ReplayColour, 0);
    if (ReplayKeyHintsShown(context->GetData()->settings)) {
        DrawTextAt(400, 232, context->GetData()->settings.Text(TextId::ReplayKeysPlay), White, 0);
    }
}

void SceneGame::DrawPhaseOverlay() {
    Data* data = context->GetData();
    const int c = play->GetClock();
    const int phase = play->GetPhase();
    if (phase == Opening) {
        // Uncovers from the bottom: the lowest rows thin out and vanish first.
        int v = 20 - c / 2;
        for (int y = 0; y < ScreenHeight && v >= 0; y += Data::FadeTile, --v) {
            DrawTileRow(y, data->imgFade[std::min(v, Data::FadeCells - 1)]);
        }
    } else if (phase == Closing) {
        // Covers from the top: row 0 always, the densest rows at the top.
        int v = c / 2;
        for (int y = 0; y < ScreenHeight && v >= 0; y += Data::FadeTile, --v) {
            DrawTileRow(y, data->imgFade[std::min(v, Data::FadeCells - 1)]);
        }
    } else if (phase == Ready) {
        // The picture slides down while it fades in, from y 310 at clock 30 to 339 at clock 59,
        // and so meets the resting place at 340 without a jump.
        if (c >= 30 && c < 60) {
            SetBlendMode(BlendAlpha, (c - 30) * 9);
            DrawImageRotated(CentreX, 280 + c, 1.0, 0.0, data->imgReady, 1, 0);
            SetBlendMode(BlendNone, 0);
        } else if (c >= 60 && c < 120) {
            DrawImageRotated(CentreX, 340, 1.0, 0.0, data->imgReady, 1, 0);
        } else if (c >= 120 && c < 140) {
            // Fades out while sliding on: alpha 255 at y 340 on clock 120, down to 8 at y 359 on
            // clock 139. The blend mode is reset afterwards so that later drawing is opaque.
            SetBlendMode(BlendAlpha, 255 - (c - 120) * 13);
            DrawImageRotated(CentreX, 340 + (c - 120), 1.0, 0.0, data->imgReady, 1, 0);
            SetBlendMode(BlendNone, 0);
        }
    }
}
