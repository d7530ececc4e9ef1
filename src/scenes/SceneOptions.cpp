/*
 * Runs a list of settings the player edits in place: Up and Down move a cursor, Left and Right
 * change the setting under it, and button 1 opens calibration from its own row. Update reads the
 * keys and passes a -1 or 1 from Step to Change, which writes straight into the shared Settings.
 * Draw reads the same settings back, so a change shows on the next draw. The save calls come when
 * button 2 leaves the screen. Rows, labels and hints are all indexed by the OptionItem order.
 */
#include "scenes/SceneOptions.h"

#include "core/Context.h"
#include "core/WindowSettings.h"
#include "data/Data.h"
#include "input/Input.h"
#include "platform/platform.h"

#include <algorithm>

namespace {

constexpr unsigned White = 0xFFFFFF;
constexpr unsigned Black = 0;
constexpr unsigned ValueColour = 0xFFEE88;
constexpr int FadeStep = 8;
constexpr int CoverAlpha = 190;
constexpr unsigned HintColour = 0xAACCFF;
constexpr int FirstRowY = 96;
constexpr int RowHeight = 32;
constexpr int LabelX = 140;
constexpr int ValueX = 380;
constexpr int LowestStyle = FullScreenStyle;
constexpr int HighestStyle = FullScreenStyle + 3;

// The held count is 1 on the first update of a press, so a key kept down acts once.
bool Pressed(int bit) {
    return Input::GetInstance().GetPadHeld(bit) == 1;
}

// With a delay of 20 and an interval of 3, a held key acts at counts 1, 21, 24, 27 and so on.
// Counts such as 3 and 18 also divide by 3, so the delay has to be tested too.
bool Repeats(int held) {
    return held == 1 || (held > SceneOptions::RepeatAfter && held % SceneOptions::RepeatEvery == 0);
}

// The style minus LowestStyle is the index, so Names must keep the order of the four styles. A
// style outside that range gives "-" instead of reading past the table.
const char* WindowName(const Settings& settings, int style) {
    static constexpr TextId Names[] = {TextId::DialogFullScreen, TextId::DialogWindow640,
                                       TextId::DialogWindow960, TextId::DialogWindow1280};
    return style >= LowestStyle && style <= HighestStyle ? settings.Text(Names[style - LowestStyle]) : "-";
}

const char* OnOff(const Settings& settings, bool on) {
    return settings.Text(on ? TextId::OptionOn : TextId::OptionOff);
}

} // namespace

SceneOptions::SceneOptions(Context* context)
    : context(context), sceneId(SceneIdOptions), cursor(ItemCalibration), frameCount(0) {}

void SceneOptions::Initialize() {
    cursor = ItemCalibration;
    frameCount = 0;
}

void SceneOptions::Finalize() {}

// Left is tested first, so it wins when both directions act on the same update.
int SceneOptions::Step() {
    Input& input = Input::GetInstance();
    if (Repeats(input.GetPadHeld(PadLeft))) {
        return -1;
    }
    return Repeats(input.GetPadHeld(PadRight)) ? 1 : 0;
}

void SceneOptions::Update() {
    Input::GetInstance().Update();
    Data* data = context->GetData();
    frameCount += 1;
    // Leaving is tested first and ends the update, so a direction pressed at the same moment
    // cannot change a setting after the save.
    if (Pressed(PadButton2)) {
        SaveSettings(data->settings);
        SaveWindowSettings();
        StartSound(data->seCancel, PlayBackground, 1);
        context->PopScene();
        return;
    }
    if (Pressed(PadUp) || Pressed(PadDown)) {
        // Adding ItemCount - 1 steps up without going negative: with 9 rows, Up on row 0 gives (0
        // + 8) % 9 = 8, the last row. Down wins when both are pressed.
        cursor = (cursor + (Pressed(PadDown) ? 1 : ItemCount - 1)) % ItemCount;
        StartSound(data->seSelect, PlayBackground, 1);
        // Ending here keeps Left or Right from changing the row just reached.
        return;
    }
    if (cursor == ItemCalibration && Pressed(PadButton1)) {
        StartSound(data->seEnter, PlayBackground, 1);
        context->PushScene(SceneIdCalibration);
        return;
    }
    if (const int step = Step(); step != 0) {
        Change(step);
    }
}

// Moves the setting under the cursor by one step. The two-way rows ignore the sign, as either
// direction flips them. A case that breaks goes on to the select sound at the end.
void SceneOptions::Change(int step) {
    Data* data = context->GetData();
    Settings& settings = data->settings;
    switch (cursor) {
    case ItemAudioOffset:
        settings.audioOffsetMs = std::clamp(settings.audioOffsetMs + step, -Settings::MaxAudioOffsetMs,
                                            Settings::MaxAudioOffsetMs);
        break;
    case ItemMusicVolume:
        // Steps of 5 stop at the ends: 98 goes to 100 and 3 goes to 0.
        settings.musicVolume = std::clamp(settings.musicVolume + step * VolumeStep, 0, Settings::FullPercent);
        break;
    case ItemEffectVolume:
        settings.seVolume = std::clamp(settings.seVolume + step * VolumeStep, 0, Settings::FullPercent);
        data->ApplyEffectVolume(); // the select sound below already plays at the new level
        break;
    case ItemFastSlow:
        settings.fastSlow = !settings.fastSlow;
        break;
    case ItemFrameRate:
        settings.showFps = !settings.showFps;
        break;
    case ItemExtras:
        settings.extras = !settings.extras;
        break;
    case ItemLanguage:
        settings.language = settings.language == Language::English ? Language::Japanese : Language::English;
        break;
    case ItemWindow:
        // Wraps round the four styles. The added 4 keeps the left side of % from going negative:
        // Left on the first style gives (0 - 1 + 4) % 4 = 3, the last style.
        ApplyWindowStyle((windowStyle - LowestStyle + step + 4) % 4 + LowestStyle);
        break;
    // The calibration row holds no value to step, so Left and Right stay silent on it.
    default:
        return;
    }
    StartSound(data->seSelect, PlayBackground, 1);
}

int SceneOptions::GetSceneId() {
    return sceneId;
}

void SceneOptions::Draw() {
    const Data* data = context->GetData();
    const Settings& settings = data->settings;
    SetFilterMode(FilterBilinear);
    DrawImage(0, 0, data->imgBackSelect, 1);
    SetBlendMode(BlendAlpha, CoverAlpha);
    DrawRectangle(0, 0, 640, 480, Black, 1);
    SetBlendMode(BlendNone, 0);
    DrawTextAt(20, 16, "-OPTIONS-", White, Black);
    for (int item = 0; item < ItemCount; ++item) {
        DrawItem(item, FirstRowY + RowHeight * item);
    }
    // Must follow the OptionItem order, as must Labels in DrawItem. A list with too few entries
    // still compiles and shows the text with value zero in the gap.
    static constexpr TextId Hints[ItemCount] = {
        TextId::HintCalibration,  TextId::HintAudioOffset, TextId::HintMusicVolume,
        TextId::HintEffectVolume, TextId::HintFastSlow,    TextId::HintFrameRate,
        TextId::HintExtras,       TextId::HintLanguage,    TextId::HintWindow};
    // With 9 rows this lies at 96 + 288 + 8 = 392. One more row would move it to 424, onto the key
    // help at 428.
    DrawTextAt(LabelX - 16, FirstRowY + RowHeight * ItemCount + 8, settings.Text(Hints[cursor]), HintColour,
               Black);
    DrawTextAt(20, 428, settings.Text(TextId::OptionKeysChange), White, Black);
    DrawTextAt(20, 452, settings.Text(TextId::OptionKeysLeave), White, Black);
    // The black cover is drawn last and thins by 8 an update: 247 after the first, 7 after the
    // 31st, and below zero from the 32nd, which the platform clamps to 0.
    SetBlendMode(BlendAlpha, 255 - FadeStep * frameCount);
    DrawRectangle(0, 0, 640, 480, Black, 1);
    SetBlendMode(BlendNone, 0);
    SetFilterMode(FilterNearest);
}

void SceneOptions::DrawItem(int item, int y) {
    static constexpr TextId Labels[ItemCount] = {
        TextId::OptionCalibration,  TextId::OptionAudioOffset, TextId::OptionMusicVolume,
        TextId::OptionEffectVolume, TextId::OptionFastSlow,    TextId::OptionFrameRate,
        TextId::OptionExtras,       TextId::OptionLanguage,    TextId::OptionWindow};
    const Settings& settings = context->GetData()->settings;
    const bool chosen = item == cursor;
    if (chosen) {
        SetBlendMode(BlendAlpha, 90);
        // The bar is 30 pixels high in a row of 32, so it does not touch the rows beside it.
        DrawRectangle(LabelX - 20, y - 6, 620, y + 24, 0x3388FF, 1);
        SetBlendMode(BlendNone, 0);
        DrawTextAt(LabelX - 16, y, ">", White, Black);
    }
    // This blend covers the label and the value below, so a row that is not chosen is dimmed as a
    // whole.
    SetBlendMode(BlendAlpha, chosen ? 255 : 150);
    DrawTextAt(LabelX, y, settings.Text(Labels[item]), White, Black);
    switch (item) {
    case ItemCalibration:
        DrawTextAt(ValueX, y, settings.Text(TextId::OptionOpen), ValueColour, Black);
        break;
    case ItemAudioOffset:
        DrawFormattedTextAt(ValueX, y, ValueColour, "< %+d ms >", settings.audioOffsetMs);
        break;
    case ItemMusicVolume:
        DrawFormattedTextAt(ValueX, y, ValueColour, "< %d %% >", settings.musicVolume);
        break;
    case ItemEffectVolume:
        DrawFormattedTextAt(ValueX, y, ValueColour, "< %d %% >", settings.seVolume);
        break;
    case ItemFastSlow:
        DrawTextAt(ValueX, y, OnOff(settings, settings.fastSlow), ValueColour, Black);
        break;
    case ItemFrameRate:
        DrawTextAt(ValueX, y, OnOff(settings, settings.showFps), ValueColour, Black);
        break;
    case ItemExtras:
        DrawTextAt(ValueX, y, OnOff(settings, settings.extras), ValueColour, Black);
        break;
    case ItemLanguage:
        DrawTextAt(ValueX, y, settings.language == Language::English ? "< ENGLISH >" : "< 日本語 >",
                   ValueColour, Black);
        break;
    // The window row is what remains; a new item without a case of its own would show the window
    // style.
    default:
        DrawFormattedTextAt(ValueX, y, ValueColour, "< %s >", WindowName(settings, windowStyle));
        break;
    }
    SetBlendMode(BlendNone, 0);
}
