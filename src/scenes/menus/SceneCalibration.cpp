/*
 * Times lane presses against a looping click and turns the result into a saved delay. Update runs
 * two phases: while listening it starts the click after a short wait and hands each press to
 * offsets, and once offsets has enough it shows the result and waits for a confirm or a retry.
 * ClickTimeNow is the shared clock, used both to time the presses and to flash the marker. The
 * controller GUID gathered along with the presses decides whether the result goes to that
 * controller or to the general audio offset. The drawing reads this state and changes none of it.
 */
#include "scenes/menus/SceneCalibration.h"

#include "core/Colours.h"
#include "core/Context.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/platform.h"
#include "scenes/PlayColours.h"
#include "scenes/PressedKeys.h"
#include "scenes/menus/MenuBackdrop.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned EarlyColour = 0x33BBFF;
constexpr unsigned LateColour = 0xFF7733;
constexpr unsigned SteadyColour = 0x66FF88;
constexpr unsigned UnsteadyColour = 0xFF5555;
constexpr int FlashMs = 150;    // the marker's flash after each click
constexpr int ScaleLeft = 70;   // -250 ms
constexpr int ScaleRight = 570; // +250 ms
constexpr int ScaleY = 410;
constexpr int PanelTop = 330;
constexpr unsigned PanelLine = 0x33CCFF;
constexpr unsigned ScaleColour = 0x9999AA;

// Maps an offset to a pixel on the scale, with 0 in the middle at x 320. The ends stand for 250
// ms, which makes one pixel a millisecond: 100 ms late lands on x 420. Offsets beyond the ends are
// drawn at the end itself.
int ScaleX(double offsetMs) {
    const double clamped = std::clamp(offsetMs, -ClickOffsets::FarthestMs, ClickOffsets::FarthestMs);
    return static_cast<int>(std::lround((ScaleLeft + ScaleRight) / 2.0 +
                                        clamped / ClickOffsets::FarthestMs * (ScaleRight - ScaleLeft) / 2.0));
}

} // namespace

SceneCalibration::SceneCalibration(Context* context)
    : context(context), sceneId(SceneIdCalibration), phase(Listening), frameCount(0), phaseCount(0),
      clickStartMs(-1) {}

// The fade counter is reset here and not in StartListening, so measuring again does not fade the
// screen in from black a second time.
void SceneCalibration::Initialize() {
    frameCount = 0;
    StartListening();
}

// Begins a measurement, both on opening and on a retry. Everything taken from earlier presses must
// go, the GUID and the mixed flag included, or the old run would decide where the new result is
// saved. The click is halted because phaseCount 0 makes Update wait and start it afresh.
void SceneCalibration::StartListening() {
    phase = Listening;
    phaseCount = 0;
    clickStartMs = -1;
    offsets.Reset();
    controllerGuid.clear();
    mixedPresses = false;
    HaltSound(context->GetData()->seClick);
}

void SceneCalibration::Finalize() {
    HaltSound(context->GetData()->seClick);
}

void SceneCalibration::Update() {
    Input::GetInstance().Update();
    Data* data = context->GetData();
    frameCount += 1;
    // Back is tested before the phases, so it works in both of them and saves nothing.
    if (Pressed(PadButton2)) {
        Leave(data->seCancel);
        return;
    }
    if (phase == Listening) {
        // An equality test, so the loop is started once per measurement: phaseCount goes up by one
        // at the end of each listening update and is reset by StartListening.
        if (phaseCount == ClickStartFrame) {
            StartSound(data->seClick, PlayLoop, 1);
            clickStartMs = NowMilliseconds();
        }
        // Presses before the metronome has started are ignored, as there is no click to measure
        // them against and ClickTimeNow would subtract a start time of -1.
        if (clickStartMs >= 0) {
            TakePress();
        }
        if (offsets.Done()) {
            phase = Showing;
            phaseCount = 0;
            return;
        }
    } else if (Pressed(PadButton1)) {
        if (!offsets.Steady()) {
            // An unsteady median is no offset to play by: measure again.
            StartSound(data->seSelect, PlayBackground, 1);
            StartListening();
            return;
        }
        // OffsetMs is fractional while the settings hold whole milliseconds, so it is rounded to
        // the nearest.
        const int measured = static_cast<int>(std::lround(offsets.OffsetMs()));
        if (MeasuresController()) {
            // The controller's lateness beyond the keyboard's, which AUDIO_OFFSET already covers.
            Input::GetInstance().SetPadLatency(controllerGuid, measured - data->settings.audioOffsetMs);
        } else {
            // Held to the same range as the options screen allows, so a saved value can still be
            // stepped there.
            data->settings.audioOffsetMs =
                std::clamp(measured, -Settings::MaxAudioOffsetMs, Settings::MaxAudioOffsetMs);
            SaveSettings(data->settings);
        }
        Leave(data->seEnter);
        return;
    }
    phaseCount += 1;
}

int SceneCalibration::ClickTimeNow() const {
    const int heard = SoundPositionMs(context->GetData()->seClick);
    // Without the click sound the screen keeps the beat on its own clock.
    return heard >= 0 ? heard : NowMilliseconds() - clickStartMs;
}

// One press a frame: the first lane that went down, timed by its key's own stamp when that is fresh.
void SceneCalibration::TakePress() {
    Input& input = Input::GetInstance();
    for (int lane = 0; lane < LaneCount; ++lane) {
        // A count of 1 is the first frame of a press, so a key held down counts once. In a chord
        // the lowest lane is taken; the others are past 1 by the next frame and are never counted.
        if (input.GetLaneHeld(lane) != 1) {
            continue;
        }
        const int now = NowMilliseconds();
        int pressedAt = input.LanePressTimeMs(lane);
        // A stamp is refused when it is negative, lies in the future or is more than 100 ms old;
        // exactly 100 is still accepted.
        if (pressedAt < 0 || pressedAt > now || now - pressedAt > StalePressMs) {
            pressedAt = now; // a pad button or a touch: the frame is all we know
        }
        // Takes the time since the key went down off the metronome's time. If the metronome is at
        // 1030 ms and the key went down 12 ms ago, the press counts at 1018, which is 18 ms after
        // the click at 1000 rather than 30.
        offsets.AddPress(ClickTimeNow() - (now - pressedAt));
        const std::string guid = input.LaneGuid(lane);
        // Count already includes this press, so the first one is not compared with the empty
        // starting GUID. Once set, the flag stays until the next StartListening: keyboard,
        // controller, controller is still a mix.
        mixedPresses = mixedPresses || (offsets.Count() > 1 && guid != controllerGuid);
        controllerGuid = guid;
        return;
    }
}

// Decides both where Update saves the result and which key hint DrawVerdict shows, so the two
// cannot disagree.
bool SceneCalibration::MeasuresController() const {
    return !controllerGuid.empty() && !mixedPresses;
}

// Finalize stops the metronome.
void SceneCalibration::Leave(int sound) {
    StartSound(sound, PlayBackground, 1);
    context->PopScene();
}

int SceneCalibration::GetSceneId() {
    return sceneId;
}

void SceneCalibration::Draw() {
    const Data* data = context->GetData();
    SetFilterMode(FilterBilinear);
    DrawRectangle(0, 0, 640, 480, PlayfieldColour, 1);
    DrawImage(0, 0, data->imgBackGame, 1);
    DrawImage(0, 0, data->imgHitCircle, 1);
    DrawMarker();

    const Settings& settings = data->settings;
    DrawTextAt(20, 16, "-CALIBRATION-", White, Black);
    if (phase == Listening) {
        DrawTextAt(20, 40, settings.Text(TextId::CalibrationPrompt), White, Black);
    } else {
        DrawReason();
    }
    SetBlendMode(BlendAlpha, 180);
    DrawRectangle(0, PanelTop, 640, 480, Black, 1);
    SetBlendMode(BlendNone, 0);
    DrawRectangle(0, PanelTop, 640, PanelTop + 2, PanelLine, 1);
    DrawScale();
    if (phase == Listening) {
        // The text from the settings is the format string itself, so its placeholders must match
        // these arguments in every language.
        DrawFormattedTextAt(20, PanelTop + 14, White, settings.Text(TextId::CalibrationPresses),
                            offsets.Count(), ClickOffsets::PressesNeeded);
        if (offsets.Count() > 0) {
            // back() needs at least one element, hence the count test around it.
            const double last = offsets.Offsets().back();
            DrawFormattedTextAt(220, PanelTop + 14, last < 0 ? EarlyColour : LateColour,
                                settings.Text(TextId::CalibrationLast), static_cast<int>(std::lround(last)));
        }
        DrawTextAt(20, 452, settings.Text(TextId::CalibrationBack), White, Black);
    } else {
        DrawVerdict();
    }
    DrawMenuFadeIn(frameCount);
}

// The centre circle swells on every click and the lanes light up with it.
void SceneCalibration::DrawMarker() {
    const Data* data = context->GetData();
    double scale = 1.0;
    int flash = 0;
    if (phase == Listening && clickStartMs >= 0) {
        // The time since the latest click, found as the remainder of the click period. At 0 the
        // flash is 255 and the scale 1.5, at 75 ms they are 127 and 1.25, and from 150 ms on the
        // marker is at rest.
        const int sinceClick =
            static_cast<int>(ClickTimeNow() % static_cast<int>(ClickOffsets::ClickPeriodMs));
        if (sinceClick < FlashMs) {
            flash = 255 * (FlashMs - sinceClick) / FlashMs;
            scale = 1.0 + 0.5 * (FlashMs - sinceClick) / FlashMs;
        }
    }
    if (flash > 0) {
        SetBlendMode(BlendAlpha, flash / 2);
        for (int lane = 0; lane < LaneCount; ++lane) {
            // Lanes 0 and 1 fill the upper left and right, 2 and 3 the lower left and right.
            DrawImage(320 * (lane % 2), lane < 2 ? -80 : 240, data->imgNote[lane], 1);
        }
        SetBlendMode(BlendNone, 0);
    }
    DrawImageRotated(320, 240, scale, 0.0, data->imgCenterCircle, 1, 0);
    DrawImageRotated(320, 240, 1.0, 0.0, data->imgBlueCircle, 1, 0);
}

// -250 .. +250 ms with a mark for every press: early ones blue on the left, late ones orange.
void SceneCalibration::DrawScale() {
    const Settings& settings = context->GetData()->settings;
    DrawTextAt(ScaleLeft, ScaleY - 36, settings.Text(TextId::CalibrationEarly), EarlyColour, Black);
    DrawTextAt(ScaleRight - 32, ScaleY - 36, settings.Text(TextId::CalibrationLate), LateColour, Black);
    DrawRectangle(ScaleLeft, ScaleY, ScaleRight, ScaleY + 2, ScaleColour, 1);
    for (const int tick : {-200, -100, 100, 200}) {
        const int x = ScaleX(tick);
        DrawRectangle(x, ScaleY - 5, x + 1, ScaleY + 7, ScaleColour, 1);
        DrawFormattedTextAt(x - 14, ScaleY + 12, ScaleColour, "%+d", tick);
    }
    const int middle = ScaleX(0.0);
    DrawRectangle(middle - 1, ScaleY - 14, middle + 1, ScaleY + 16, White, 1);
    for (const double offset : offsets.Offsets()) {
        const int x = ScaleX(offset);
        DrawRectangle(x - 2, ScaleY - 10, x + 2, ScaleY + 12, offset < 0 ? EarlyColour : LateColour, 1);
    }
    // Drawn last and taller than the press marks, so the result stays visible where presses crowd
    // around it.
    if (phase == Showing) {
        const int x = ScaleX(offsets.OffsetMs());
        const unsigned colour = offsets.Steady() ? SteadyColour : UnsteadyColour;
        DrawRectangle(x - 1, ScaleY - 20, x + 2, ScaleY + 22, colour, 1);
    }
}

void SceneCalibration::DrawVerdict() {
    const Settings& settings = context->GetData()->settings;
    const bool steady = offsets.Steady();
    const unsigned colour = steady ? SteadyColour : UnsteadyColour;
    DrawFormattedTextAt(20, PanelTop + 14, White, settings.Text(TextId::CalibrationOffset),
                        static_cast<int>(std::lround(offsets.OffsetMs())));
    DrawFormattedTextAt(220, PanelTop + 14, White, settings.Text(TextId::CalibrationSpread),
                        static_cast<int>(std::lround(offsets.SpreadMs())));
    SetBlendMode(BlendAlpha, 60);
    DrawRectangle(440, PanelTop + 8, 620, PanelTop + 34, colour, 1);
    SetBlendMode(BlendNone, 0);
    DrawTextAt(456, PanelTop + 14,
               settings.Text(steady ? TextId::CalibrationStable : TextId::CalibrationTryAgain), colour,
               Black);
    // Mirrors what PadButton1 does in Update: measure again, save for the controller, or save the
    // audio offset. A change to one needs the same change in the other.
    const TextId keys = !steady                ? TextId::CalibrationAgainKeys
                        : MeasuresController() ? TextId::CalibrationSaveControllerKeys
                                               : TextId::CalibrationSaveKeys;
    DrawTextAt(20, 452, settings.Text(keys), White, Black);
}

// Why the verdict is what it is, where the prompt stood while listening.
void SceneCalibration::DrawReason() {
    const Settings& settings = context->GetData()->settings;
    const int limit = static_cast<int>(ClickOffsets::SteadyWithinMs);
    switch (offsets.Judge()) {
    case ClickOffsets::Verdict::Steady:
        DrawFormattedTextAt(20, 40, SteadyColour, settings.Text(TextId::CalibrationWhySteady), limit,
                            offsets.StrayCount());
        break;
    case ClickOffsets::Verdict::Scattered:
        DrawFormattedTextAt(20, 40, UnsteadyColour, settings.Text(TextId::CalibrationWhyScattered), limit);
        break;
    // The verdict left over is too many strays, so the count is shown beside the number allowed.
    default:
        DrawFormattedTextAt(20, 40, UnsteadyColour, settings.Text(TextId::CalibrationWhyStray),
                            offsets.StrayCount(), ClickOffsets::MostStrays);
        break;
    }
}
