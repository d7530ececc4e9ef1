// The drawing half of the music select screen; it only reads what Update advanced.
#include "core/Colours.h"
#include "core/Context.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/Screen.h"
#include "platform/platform.h"
#include "scenes/select/SceneSelect.h"
#include "scenes/select/SelectCover.h"
#include "scenes/select/panels/HintLine.h"
#include "scenes/select/panels/SongPanel.h"
#include "scenes/select/panels/WheelMarks.h"
#include "spectrum/Spectrum.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The four side thumbnails are blended at about half strength, so they recede behind the chosen
// one.
constexpr int SideAlpha = 128;
// The extras' guide to the newer keys: above the header, right of the wheel, left of the logo.
constexpr int KeyGuideX = 150;
constexpr int KeyGuideY = 6;
// The top band's rows fall at y 6, 24 and 42: two for the key guide, the third for the practice
// line.
constexpr int KeyGuideLine = 18;
// With the guide the practice line is its third row, clear of the header moved under the logo.
constexpr int GuidedPracticeChars = 45;
constexpr int GuidedHeaderX = 522;
constexpr int GuidedHeaderY = 44;
constexpr int SideMarkAlpha = 192; // marks stay readable on the faded side thumbnails

// The blend mode stays set until it is changed, so each blended part ends with this call; without
// it the next opaque drawing would inherit the alpha.
void NoBlend() {
    SetBlendMode(BlendNone, 0);
}

void BlackCover(int alpha) {
    SetBlendMode(BlendAlpha, alpha);
    DrawRectangle(0, 0, ScreenWidth, ScreenHeight, Black, 1);
    NoBlend();
}

} // namespace

// Paints back to front, so the order of the calls decides what covers what. The menus come after
// the wheel and header they dim, and the phase cover comes last so that a fade hides them all. The
// filter mode is drawing state too: bilinear smooths the scaled thumbnails, and nearest is set
// again at the end for whatever is drawn next.
void SceneSelect::Draw() {
    const Data* data = context->GetData();
    SetFilterMode(FilterBilinear);

    // One turn of the colour circle per minute, starting at red on each visit.
    const float hue = static_cast<float>(frameCount % 3600) / 10.0f;
    // The remainder keeps the hue at 359.9 or below, within the range HsvToColor takes. Saturation
    // 0.4 at full value holds each channel at about 0.6 or more, so the background stays pale.
    DrawRectangle(0, 0, ScreenWidth, ScreenHeight, HsvToColor(hue, 0.4f, 1.0f), 1);
    DrawImage(0, 0, data->imgBackSelect, 1);
    spectrum->Draw();

    // An empty catalogue has no song for musicIndex to name, so everything that reads
    // songs[musicIndex] for the panel and wheel stays behind this check.
    if (musicCount > 0) {
        DrawPanel();
        // The chosen thumbnail at three times its size is laid over the panel as a faint tint. A
        // turn resets backdropAlpha to 0; EaseChoosing waits out the first 40 frames, then adds 2
        // per frame up to 64, which takes 32 frames.
        if (phase == Choosing) {
            SetBlendMode(BlendAlpha, backdropAlpha);
            DrawImageRotated(320, 240, 3.0, 0.0, data->songs[musicIndex].thumbnail, 0, 0);
            NoBlend();
        }
        DrawThumbnails();
    } else {
        DrawTextAt(150, 230, "NO SONGS — add song folders to dat/music", White, Black);
    }

    SetBlendMode(BlendAlpha, headerAlpha);
    // The extras' key guide takes the top band, so the header moves under the logo.
    const bool extras = data->settings.extras;
    DrawTextAt(extras ? GuidedHeaderX : 375, extras ? GuidedHeaderY : 30, "-MUSIC SELECT-", 0xdddddd, Black);
    NoBlend();
    HintLine::Draw(data->settings, finder, library);
    if (extras) {
        DrawKeyGuide();
        practiceMenu.DrawLine(KeyGuideX, KeyGuideY + 2 * KeyGuideLine, GuidedPracticeChars);
    } else {
        // A limit of 0 leaves the line at full length, as nothing shares this row with it.
        practiceMenu.DrawLine(10, 6, 0);
    }
    if (phase == SpeedControl) {
        speedMenu.Draw(data->settings.extras);
    }
    // Inside SceneSelect the plain name PracticeMenu finds the phase and not the class, which is
    // why the header declares the member as `class PracticeMenu`; the qualifier makes plain which
    // one is meant.
    if (phase == SelectPhase::PracticeMenu) {
        practiceMenu.Draw(data->songs[musicIndex]);
    }
    DrawPhaseCover();
    SetFilterMode(FilterNearest);
}

// The extras' guide to the newer keys.
void SceneSelect::DrawKeyGuide() {
    const Data* data = context->GetData();
    DrawTextAt(KeyGuideX, KeyGuideY, data->settings.Text(TextId::SelectFooter), White, Black);
    // L shows the online board, which exists only with ONLINE=1.
    const TextId libraryKeys =
        context->GetOnline() != nullptr ? TextId::SelectLibraryOnlineKeys : TextId::SelectLibraryKeys;
    DrawTextAt(KeyGuideX, KeyGuideY + KeyGuideLine, data->settings.Text(libraryKeys), White, Black);
}

// The online board takes the place of the frame and song details only; the row of difficulties
// below is drawn in both cases. That row follows panelY but not panelX.
void SceneSelect::DrawPanel() {
    const Data* data = context->GetData();
    const SongInfo& song = data->songs[musicIndex];
    const int x = panelX;
    const int y = panelY;

    SetBlendMode(BlendAlpha, panelAlpha);
    if (board.Showing()) {
        board.Draw(context->GetOnline(), x, y, panelAlpha);
    } else {
        DrawImage(x - 25, y - 10, data->imgFrame, 1);
        SongPanel::DrawInfo(*data, song, difficulty, x, y);
    }

    for (int d = 0; d < DifficultyCount; ++d) {
        if (song.level[d] >= UnavailableLevel) {
            continue; // its place in the row stays empty
        }
        // The column depends on d alone, so a missing difficulty does not shift the others: d = 2
        // stands at 430 whether or not d = 1 is offered.
        const int labelX = 270 + 80 * d;
        DrawFormattedTextAt(labelX + 60, y + 352, White, "%2d", song.level[d]);
        DrawImage(labelX, y + 330, data->imgDifficulty[d], 1);
        // The second half of imgDifficulty holds the images for the chosen state, DifficultyCount
        // further on. Drawing one on even frames only makes the chosen label flicker.
        if (d == difficulty && phaseCount % 2 == 0) {
            DrawImage(labelX, y + 330, data->imgDifficulty[d + DifficultyCount], 1);
        }
    }
    NoBlend();
}

// Slot 2 is the chosen song and slot i shows the song i - 2 steps along the wheel, so the slots
// run from -2 to 2. The positions come from slotX and slotY, which lets a turn move the pictures
// without changing this loop.
void SceneSelect::DrawThumbnails() {
    const Data* data = context->GetData();
    for (int i = 0; i < SlotCount; ++i) {
        const int song = wheel.Step(musicIndex, i - 2);
        const int thumbnail = data->songs[song].thumbnail;
        const int x = static_cast<int>(slotX[i]);
        const int y = static_cast<int>(slotY[i]);
        if (i != 2) {
            DrawImage(static_cast<int>(slotX[i] - 10), static_cast<int>(slotY[i] - 10), data->imgShade, 1);
            SetBlendMode(BlendAlpha, SideAlpha);
            DrawImage(x, y, thumbnail, 0);
            NoBlend();
            if (data->settings.extras) {
                // Marks are placed by the thumbnail's centre, while x and y are its top left
                // corner, hence the added halves.
                WheelMarks::Draw(*data, wheel, song, difficulty, x + WheelMarks::ThumbWidth / 2,
                                 y + WheelMarks::ThumbHeight / 2, 1.0, SideMarkAlpha);
            }
            continue;
        }
        // The centre is worked out from the unscaled corner, so the picture grows evenly on all
        // sides as thumbScale rises, and its shade, blink and marks stay aligned with it.
        const double centreX = x + 80;
        const double centreY = y + 60;
        DrawImageRotated(centreX, centreY, thumbScale, 0.0, data->imgShade, 1, 0);
        SetBlendMode(BlendAlpha, thumbAlpha);
        DrawImageRotated(centreX, centreY, thumbScale, 0.0, thumbnail, 0, 0);
        // Outside Choosing the blink image is still drawn, but with alpha 0, so it does not show
        // while the wheel turns.
        SetBlendMode(BlendAlpha, phase == Choosing ? Pulse() : 0);
        DrawImageRotated(centreX, centreY, thumbScale, 0.0, data->imgBlink, 0, 0);
        NoBlend();
        if (data->settings.extras) {
            WheelMarks::Draw(*data, wheel, song, difficulty, centreX, centreY, thumbScale, thumbAlpha);
        }
    }
}

void SceneSelect::DrawPhaseCover() {
    const Data* data = context->GetData();
    switch (phase) {
    case FadeIn:
        // Fully black on frame 0 and down to 255 - 8 * 31 = 7 on frame 31; Leaving runs the same
        // ramp upwards from 0.
        BlackCover(255 - 8 * phaseCount);
        break;
    case Leaving:
        BlackCover(8 * phaseCount);
        break;
    case Starting: {
        // Runs down the screen, each row two frames behind the one above it.
        const int v = phaseCount / 2;
        for (int r = 0; Data::FadeTile * r < ScreenHeight; ++r) {
            // Lower rows start later, so the first row that has not started ends the loop. At
            // phaseCount 10, v is 5: row 0 shows cell 5, row 5 shows cell 0 and row 6 stops it.
            if (v - r < 0) {
                break;
            }
            // A row that has run through its cells keeps the last one, so it stays covered while
            // the rows below catch up.
            const int cell = std::min(v - r, Data::FadeCells - 1);
            for (int x = 0; x < ScreenWidth; x += Data::FadeTile) {
                DrawImage(x, Data::FadeTile * r, data->imgFade[cell], 1);
            }
        }
        break;
    }
    case KeyConfig:
        DrawKeyConfig();
        break;
    default:
        break;
    }
}

// Lanes 0 and 1 lie in the upper half, 2 and 3 in the lower, with even lanes on the left.
// keysCaptured is both the number of keys taken and the lane asked for next, so it may index
// imgNote only while it is below LaneCount.
void SceneSelect::DrawKeyConfig() {
    const Data* data = context->GetData();
    const auto laneX = [](int lane) { return 320 * (lane % 2); };
    const auto laneY = [](int lane) { return lane < 2 ? -80 : 240; };

    BlackCover(SelectCoverAlpha);
    DrawTextAt(5, 5, "-KEY CONFIG-", White, Black);
    DrawImage(0, 0, data->imgHitCircle, 1);
    if (keysCaptured < LaneCount) {
        DrawTextAt(220, 230, data->settings.Text(TextId::EnterKey), White, Black);
        SetBlendMode(BlendAlpha, Pulse());
        DrawImage(laneX(keysCaptured), laneY(keysCaptured), data->imgNote[keysCaptured], 1);
        NoBlend();
    } else {
        DrawTextAt(220, 230,
                   data->settings.Text(keyConfigSaved ? TextId::KeyConfigSaved : TextId::KeyConfigNotSaved),
                   White, Black);
    }
    // Captured lanes are tinted red by lowering green and blue. Brightness persists like the blend
    // mode, so both are put back after the loop.
    SetDrawBrightness(255, 60, 60);
    SetBlendMode(BlendAlpha, 128);
    for (int i = 0; i < keysCaptured; ++i) {
        DrawImage(laneX(i), laneY(i), data->imgNote[i], 1);
    }
    NoBlend();
    SetDrawBrightness(255, 255, 255);
}

// 0 at every multiple of 128 frames, 128 halfway between.
int SceneSelect::Pulse() {
    // A straight ramp of 2 per frame: phaseCount 32 gives |96 * 2 - 128| = 64, and 96 wraps to 32
    // and gives |32 * 2 - 128| = 64 on the way down.
    return std::abs(((phaseCount + 64) % 128) * 2 - 128);
}

// Splits the circle into six sectors of 60 degrees; in each, one channel holds the full value, one
// the lowest (p), and one rises (t) or falls (q) with f, the position within the sector. Hue 90
// with saturation 0.4 and value 1 is sector 1 with f = 0.5, giving red 0.8, green 1 and blue 0.6.
unsigned SceneSelect::HsvToColor(float hue, float saturation, float value) {
    int i = static_cast<int>(hue / 60.0f);
    // A hue of exactly 360 would be sector 6; as the end of sector 5 it has f = 1 and q = p, which
    // is the same red as hue 0.
    i = i == 6 ? 5 : i % 6;
    const float f = hue / 60.0f - static_cast<float>(i);
    const float p = (1.0f - saturation) * value;
    const float q = (1.0f - f * saturation) * value;
    const float t = (1.0f - (1.0f - f) * saturation) * value;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    switch (i) {
    case 0:
        r = value, g = t, b = p;
        break;
    case 1:
        r = q, g = value, b = p;
        break;
    case 2:
        r = p, g = value, b = t;
        break;
    case 3:
        r = p, g = q, b = value;
        break;
    case 4:
        r = t, g = p, b = value;
        break;
    default:
        r = value, g = p, b = q;
        break;
    }
    const auto channel = [](float c) { return std::clamp(static_cast<int>(c * 255.0f), 0, 255); };
    return MakeColor(channel(r), channel(g), channel(b));
}
