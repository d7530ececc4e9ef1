/*
 * Shows a scrolling list of settings and changes the one under the cursor. Update has two modes:
 * normally it moves the cursor, opens a sub-screen or steps a value through Change, while during
 * typing UpdateTyping takes all input for the server or the player name. Steps change the live
 * settings at once, whereas typed text stays in its own line until Enter accepts it. Settings are
 * written out on leaving, and the online part is applied then if it differs from the copy taken on
 * opening. The item numbers index the label and hint tables, so those must keep the same order.
 */
#include "scenes/menus/SceneOptions.h"

#include "core/Colours.h"
#include "core/Context.h"
#include "core/settings/WindowSettings.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/platform.h"
#include "scenes/PressedKeys.h"
#include "scenes/menus/MenuBackdrop.h"

#include <algorithm>

namespace {

constexpr unsigned ValueColour = 0xFFEE88;
constexpr unsigned HintColour = 0xAACCFF;
constexpr unsigned RefusedColour = 0xFF8888;
constexpr int FirstRowY = 96;
constexpr int RowHeight = 32;
constexpr int LabelX = 140;
constexpr int ValueX = 380;
constexpr int LowestStyle = FullScreenStyle;
constexpr int HighestStyle = FullScreenStyle + 3;
constexpr std::size_t ShownBytes = 26; // of a typed value: as much as fits right of the labels

// Fires on the first frame of a press and, after a pause, on every multiple of RepeatEvery. If the
// pause were 20 and the interval 4, a held key would act at 1, 24, 28 and so on.
bool Repeats(int held) {
    return held == 1 || (held > SceneOptions::RepeatAfter && held % SceneOptions::RepeatEvery == 0);
}

// The names stand in the order of the style numbers, starting at FullScreenStyle. A style outside
// the four gives "-" instead of reading past the table.
const char* WindowName(const Settings& settings, int style) {
    static constexpr TextId Names[] = {TextId::DialogFullScreen, TextId::DialogWindow640,
                                       TextId::DialogWindow960, TextId::DialogWindow1280};
    return style >= LowestStyle && style <= HighestStyle ? settings.Text(Names[style - LowestStyle]) : "-";
}

const char* OnOff(const Settings& settings, bool on) {
    return settings.Text(on ? TextId::OptionOn : TextId::OptionOff);
}

bool IsTextItem(int item) {
    return item == SceneOptions::ItemServer || item == SceneOptions::ItemPlayerName;
}

// One string to compare the three online settings by. The line breaks keep the fields apart, so
// moving a letter from the end of the server to the start of the name still counts as a change.
std::string OnlineSettings(const Settings& settings) {
    return std::string(settings.online ? "1" : "0") + '\n' + settings.server + '\n' + settings.playerName;
}

// At most ShownBytes of `text`, whole characters: its end while it is typed (where the typing goes
// on), else its start with "..." when cut.
std::string Shown(const std::string& text, bool end) {
    if (text.size() <= ShownBytes) {
        return text;
    }
    // In UTF-8 every byte of a character after its first has the top bits 10, so a cut is allowed
    // just in front of a byte without them.
    const auto continuation = [&text](std::size_t at) {
        return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    if (end) {
        // For 30 bytes the last 26 begin at byte 4. If that is inside a character the start moves
        // right, so the result gets shorter and never longer than ShownBytes.
        std::size_t from = text.size() - ShownBytes;
        while (from < text.size() && continuation(from)) {
            ++from;
        }
        return text.substr(from);
    }
    // Three bytes are kept for the dots, leaving 23. If byte 23, the first one dropped, continues
    // a character, the cut moves left to that character's start and drops it whole.
    std::size_t length = ShownBytes - 3;
    while (length > 0 && continuation(length)) {
        --length;
    }
    return text.substr(0, length) + "...";
}

} // namespace

SceneOptions::SceneOptions(Context* context)
    : context(context), sceneId(SceneIdOptions), cursor(ItemCalibration), frameCount(0), firstRow(0),
      typing(false), refused(false), line(0) {}

void SceneOptions::Initialize() {
    cursor = ItemCalibration;
    frameCount = 0;
    firstRow = 0;
    typing = false;
    refused = false;
    onlineBefore = OnlineSettings(context->GetData()->settings);
}

// Text input is a platform mode that outlives the scene, so it is switched off if the screen
// closes in the middle of typing. The unfinished line is not stored.
void SceneOptions::Finalize() {
    if (typing) {
        SetTextInput(0);
        typing = false;
    }
}

// Gives -1, 1 or 0 for no step. Left wins when both directions fire on the same frame.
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
    // Typing takes the whole update, so letters that are also bound to buttons cannot move the
    // cursor or leave the screen.
    if (typing) {
        UpdateTyping();
        return;
    }
    if (Pressed(PadButton2)) {
        SaveSettings(data->settings);
        SaveWindowSettings();
        // Compares values rather than noting that something was touched: switching online off and
        // on again applies nothing.
        if (OnlineSettings(data->settings) != onlineBefore) {
            context->ApplyOnlineSettings();
        }
        StartSound(data->seCancel, PlayBackground, 1);
        context->PopScene();
        return;
    }
    if (Pressed(PadUp) || Pressed(PadDown)) {
        // Adding ItemCount - 1 is a step back that keeps the left side of the remainder from going
        // negative, so up from item 0 reaches the last item. Down wins when both are pressed.
        cursor = (cursor + (Pressed(PadDown) ? 1 : ItemCount - 1)) % ItemCount;
        // Scrolls by as little as keeps the cursor in view. With nine rows and firstRow 0, moving
        // to item 9 makes firstRow 1; jumping back to item 0 makes it 0 again.
        firstRow = std::clamp(firstRow, cursor - VisibleRows + 1, cursor);
        StartSound(data->seSelect, PlayBackground, 1);
        return;
    }
    if ((cursor == ItemCalibration || cursor == ItemInputTest) && Pressed(PadButton1)) {
        StartSound(data->seEnter, PlayBackground, 1);
        context->PushScene(cursor == ItemCalibration ? SceneIdCalibration : SceneIdInputTest);
        return;
    }
    // StartTyping ends this update, so the Enter that opens the line is not also read as the Enter
    // that closes it.
    if (IsTextItem(cursor) && (Pressed(PadButton1) || KeyPressed(KeyReturn))) {
        StartTyping();
        return;
    }
    if (const int step = Step(); step != 0) {
        Change(step);
    }
}

void SceneOptions::StartTyping() {
    const Settings& settings = context->GetData()->settings;
    const bool server = cursor == ItemServer;
    // Edits a copy with the byte limit of the chosen setting, so cancelling needs no undo.
    line = TypedLine(server ? Settings::MaxServerBytes : Settings::MaxPlayerNameBytes);
    line.Set(server ? settings.server : settings.playerName);
    typing = true;
    refused = false;
    SetTextInput(1);
    StartSound(context->GetData()->seEnter, PlayBackground, 1);
}

// While a value is typed, keys are text: only Enter, Escape and Backspace act.
void SceneOptions::UpdateTyping() {
    const Data* data = context->GetData();
    // Typed text is taken on every update, before the keys are looked at, so letters arriving
    // together with Enter are part of what gets checked.
    const bool typed = line.Type(TakeTypedText());
    const bool erased = KeyPressed(KeyBackspace) && line.Erase();
    // The refusal message stays until the text changes, by a typed letter or an erased one.
    refused = refused && !typed && !erased;
    const bool cancelled = Pressed(PadButton9);
    if (!cancelled && !KeyPressed(KeyReturn)) {
        return;
    }
    // A refused text leaves typing on with the line intact, so it can be corrected. Cancelling
    // skips the check, and wins if Enter is pressed on the same frame.
    if (!cancelled && !KeepTyped()) {
        refused = true;
        StartSound(data->seCancel, PlayBackground, 1);
        return;
    }
    typing = false;
    refused = false;
    SetTextInput(0);
    StartSound(cancelled ? data->seCancel : data->seEnter, PlayBackground, 1);
}

// Stores the line in the setting under the cursor, or returns false and leaves the settings
// untouched. The cursor cannot move during typing, so it still names the item the line was opened
// for.
bool SceneOptions::KeepTyped() {
    Settings& settings = context->GetData()->settings;
    const std::string& text = line.Text();
    if (cursor == ItemPlayerName) {
        if (!IsPlayerName(text)) {
            return false;
        }
        settings.playerName = text;
        return true;
    }
    if (!text.empty() && !IsServerUrl(text)) {
        return false; // empty: no server
    }
    settings.server = KeptServerUrl(text);
    return true;
}

void SceneOptions::Change(int step) {
    Data* data = context->GetData();
    Settings& settings = data->settings;
    switch (cursor) {
    case ItemAudioOffset:
        settings.audioOffsetMs = std::clamp(settings.audioOffsetMs + step, -Settings::MaxAudioOffsetMs,
                                            Settings::MaxAudioOffsetMs);
        break;
    case ItemMusicVolume:
        settings.musicVolume = std::clamp(settings.musicVolume + step * VolumeStep, 0, Settings::FullPercent);
        break;
    case ItemEffectVolume:
        settings.seVolume = std::clamp(settings.seVolume + step * VolumeStep, 0, Settings::FullPercent);
        data->ApplyEffectVolume(); // the select sound below already plays at the new level
        break;
    case ItemKeyTiming:
        // On/off items flip whichever way the step goes.
        settings.keyTiming = !settings.keyTiming;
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
        // Wraps around the four styles; the added 4 keeps the remainder from going negative. One
        // step left of the lowest gives (0 - 1 + 4) % 4 = 3, the highest style.
        ApplyWindowStyle((windowStyle - LowestStyle + step + 4) % 4 + LowestStyle);
        break;
    case ItemOnline:
        settings.online = !settings.online;
        break;
    // Items that open a screen or are typed have no steps; returning here also skips the sound.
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
    DrawMenuBackdrop(data->imgBackSelect, "-OPTIONS-");
    // firstRow is raised just far enough to show the cursor, so it never passes ItemCount -
    // VisibleRows and each row drawn is a real item.
    for (int row = 0; row < VisibleRows; ++row) {
        DrawItem(firstRow + row, FirstRowY + RowHeight * row);
    }
    // More rows above or below the nine shown.
    if (firstRow > 0) {
        DrawTextAt(600, FirstRowY - 24, "▲", HintColour, Black);
    }
    if (firstRow + VisibleRows < ItemCount) {
        DrawTextAt(600, FirstRowY + RowHeight * VisibleRows - 10, "▼", HintColour, Black);
    }
    // Indexed by the cursor. An item added without an entry here would compile and show the text
    // whose id is 0.
    static constexpr TextId Hints[ItemCount] = {
        TextId::HintCalibration, TextId::HintAudioOffset, TextId::HintMusicVolume, TextId::HintEffectVolume,
        TextId::HintFastSlow,    TextId::HintFrameRate,   TextId::HintExtras,      TextId::HintLanguage,
        TextId::HintWindow,      TextId::HintOnline,      TextId::HintServer,      TextId::HintPlayerName,
        TextId::HintKeyTiming,   TextId::HintInputTest};
    // A refusal happens only during typing, so the cursor is then on the server or the player name
    // and two messages are enough.
    const TextId hint = !refused               ? Hints[cursor]
                        : cursor == ItemServer ? TextId::OptionBadServer
                                               : TextId::OptionBadPlayerName;
    DrawTextAt(LabelX - 16, FirstRowY + RowHeight * VisibleRows + 8, settings.Text(hint),
               refused ? RefusedColour : HintColour, Black);
    DrawTextAt(20, 428, settings.Text(typing ? TextId::OptionKeysTyping : TextId::OptionKeysChange), White,
               Black);
    if (!typing) { // X is a letter of the text then, not the way out
        DrawTextAt(20, 452, settings.Text(TextId::OptionKeysLeave), White, Black);
    }
    DrawMenuFadeIn(frameCount);
}

void SceneOptions::DrawItem(int item, int y) {
    static constexpr TextId Labels[ItemCount] = {
        TextId::OptionCalibration,  TextId::OptionAudioOffset, TextId::OptionMusicVolume,
        TextId::OptionEffectVolume, TextId::OptionFastSlow,    TextId::OptionFrameRate,
        TextId::OptionExtras,       TextId::OptionLanguage,    TextId::OptionWindow,
        TextId::OptionOnline,       TextId::OptionServer,      TextId::OptionPlayerName,
        TextId::OptionKeyTiming,    TextId::OptionInputTest};
    const Settings& settings = context->GetData()->settings;
    const bool chosen = item == cursor;
    if (chosen) {
        SetBlendMode(BlendAlpha, 90);
        DrawRectangle(LabelX - 20, y - 6, 620, y + 24, 0x3388FF, 1);
        SetBlendMode(BlendNone, 0);
        DrawTextAt(LabelX - 16, y, ">", White, Black);
    }
    // Rows other than the chosen one are dimmed. This has to follow the highlight above, which
    // ends by turning blending off, and it lasts until the end of the method.
    SetBlendMode(BlendAlpha, chosen ? 255 : 150);
    DrawTextAt(LabelX, y, settings.Text(Labels[item]), White, Black);
    switch (item) {
    case ItemCalibration:
    case ItemInputTest:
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
    case ItemKeyTiming:
        DrawTextAt(ValueX, y, OnOff(settings, settings.keyTiming), ValueColour, Black);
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
        // Each language is named in its own script and not through Text, so it can be recognised
        // whatever language is set.
        DrawTextAt(ValueX, y, settings.language == Language::English ? "< ENGLISH >" : "< 日本語 >",
                   ValueColour, Black);
        break;
    case ItemWindow:
        DrawFormattedTextAt(ValueX, y, ValueColour, "< %s >", WindowName(settings, windowStyle));
        break;
    case ItemOnline:
        DrawTextAt(ValueX, y, OnOff(settings, settings.online), ValueColour, Black);
        break;
    case ItemServer:
        DrawTextValue(settings.server, y, chosen);
        break;
    // The player name is the one item left, so a new item needs its own case above or it would
    // show the name.
    default:
        DrawTextValue(settings.playerName, y, chosen);
        break;
    }
    SetBlendMode(BlendNone, 0);
}

void SceneOptions::DrawTextValue(const std::string& value, int y, bool chosen) {
    // Tested before the empty case, so a line erased to nothing shows the "_" cursor and not the
    // text for a missing value.
    if (chosen && typing) {
        DrawFormattedTextAt(ValueX, y, White, "%s_", Shown(line.Text(), true).c_str());
    } else if (value.empty()) {
        DrawTextAt(ValueX, y, context->GetData()->settings.Text(TextId::OptionNoServer), ValueColour, Black);
    } else {
        DrawTextAt(ValueX, y, Shown(value, false).c_str(), ValueColour, Black);
    }
}
