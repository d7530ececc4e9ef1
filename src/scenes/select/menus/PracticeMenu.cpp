/*
 * Edits and shows the set-up of a practice play, held in one `practice` value that outlasts a
 * single visit to the menu. Update handles one frame of keys: an open reset question first, then
 * the row, then its value through ChangeRow, and last Z or X, which it reports as a Choice for the
 * caller to act on. Draw shows the whole set-up from the same state, while DrawLine sums it up in
 * one line for the select screen.
 */
#include "scenes/select/menus/PracticeMenu.h"

#include "core/Colours.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/platform.h"
#include "scenes/PressedKeys.h"
#include "scenes/select/SelectCover.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The order matters beyond the display: RowNames is indexed by it, and Draw finds a switch's state
// by its distance from RowLoop, so LOOP to SUDDEN must stay together and in this order. RowCount
// must stay last.
enum PracticeRow : int {
    RowRate,
    RowFrom,
    RowTo,
    RowLoop,
    RowMirror,
    RowRandom,
    RowHidden,
    RowSudden,
    RowReset,
    RowCount
};
constexpr const char* RowNames[RowCount] = {"RATE",   "FROM",   "TO",     "LOOP", "MIRROR",
                                            "RANDOM", "HIDDEN", "SUDDEN", "RESET"};
constexpr int SecondMs = 1000;
constexpr int TenthsOfSong = 10;
constexpr int MinimumStepMs = 100; // a tenth of a very short song
constexpr unsigned Highlight = 0xffff66;
constexpr int MenuX = 200;
constexpr int MenuY = 110;
constexpr int MenuRowHeight = 26;

} // namespace

PracticeMenu::Choice PracticeMenu::Update(const Data& data, const SongInfo& song) {
    // RESET throws the whole set-up away, so it asks first: Z answers yes, anything else no.
    if (askingReset) {
        if (Pressed(PadButton1)) {
            practice = Practice{};
            askingReset = false;
            StartSound(data.seSelect, PlayBackground, 1);
        } else if (Pressed(PadButton2) || Pressed(PadUp) || Pressed(PadDown) || Pressed(PadLeft) ||
                   Pressed(PadRight)) {
            askingReset = false;
            StartSound(data.seCancel, PlayBackground, 1);
        }
        // Returning here keeps the Z or X that answered the question from also starting the play
        // or leaving the menu below. Keys that are no answer, such as PageDown, leave the question
        // open.
        return Choice::Stay;
    }
    if (Pressed(PadDown) || Pressed(PadUp)) {
        // Up adds RowCount - 1 instead of subtracting 1, so the remainder never sees a negative
        // number: from row 0, (0 + 8) % 9 = 8, the RESET row.
        row = (row + (Pressed(PadDown) ? 1 : RowCount - 1)) % RowCount;
        StartSound(data.seSelect, PlayBackground, 1);
    }
    const int step = Pressed(PadRight) ? 1 : Pressed(PadLeft) ? -1 : 0;
    const int tenth = KeyPressed(KeyPageDown) ? 1 : KeyPressed(KeyPageUp) ? -1 : 0;
    if (step != 0 || tenth != 0) {
        // An arrow sets the direction if a page key goes down in the same frame. Rows outside the
        // section ignore `tenth`, so there the page keys do what Left and Right do.
        ChangeRow(step != 0 ? step : tenth, tenth != 0, song);
        StartSound(data.seSelect, PlayBackground, 1);
    }
    if (Pressed(PadButton1)) {
        return Choice::Play;
    }
    if (Pressed(PadButton2)) {
        return Choice::Back;
    }
    return Choice::Stay;
}

// Left/Right step a row (the section by whole seconds), PageUp/PageDown move the section by tenths of
// the song; switches turn on and off either way.
void PracticeMenu::ChangeRow(int step, bool tenth, const SongInfo& song) {
    // Bounding the length to between zero and one hour before the cast keeps the value within an
    // int.
    const int songMs = static_cast<int>(std::clamp(song.lengthSeconds * 1000.0, 0.0, 3600.0 * 1000.0));
    // A song of 125 seconds moves by 12500 ms per tenth. The minimum also keeps the step above 0
    // for a length under 10 ms, as the section rows divide by it.
    const int sectionStep = tenth ? std::max(songMs / TenthsOfSong, MinimumStepMs) : SecondMs;
    switch (row) {
    case RowRate:
        practice.ratePercent = std::clamp(practice.ratePercent + step * Practice::RateStep,
                                          Practice::LowestRate, Practice::HighestRate);
        break;
    // Dividing before stepping brings a start left between steps back onto them: 12500 ms with
    // Right becomes (12 + 1) * 1000 = 13000. The upper bound leaves one second to play, or is 0
    // for a shorter song.
    case RowFrom:
        // Whole seconds (or tenths) from the start; the end moves on when the start would pass it.
        practice.fromMs = std::clamp((practice.fromMs / sectionStep + step) * sectionStep, 0,
                                     std::max(songMs - SecondMs, 0));
        // -1 stands for the song's own end, so an end overtaken by the start is dropped and the
        // section runs to the end of the song.
        if (practice.toMs >= 0 && practice.toMs <= practice.fromMs) {
            practice.toMs = -1;
        }
        break;
    case RowTo: {
        // Past the song's end it is the end itself.
        const int current = practice.toMs >= 0 ? practice.toMs : songMs;
        const int next = (current / sectionStep + step) * sectionStep;
        // With an open end in a song of 125 seconds, PageUp gives (10 - 1) * 12500 = 112500, and
        // PageDown from there reaches 125000 and opens the end again. Moving back stops one second
        // after the start.
        practice.toMs = next >= songMs ? -1 : std::max(next, practice.fromMs + SecondMs);
        break;
    }
    case RowLoop:
        practice.loop = !practice.loop;
        break;
    case RowMirror:
        practice.mirror = !practice.mirror;
        break;
    case RowRandom:
        practice.random = !practice.random;
        // A new seed each time it is turned on; the replay keeps it.
        practice.randomSeed = practice.random ? static_cast<std::uint32_t>(RandomUpTo(0x7FFFFFFF)) : 0;
        break;
    case RowHidden:
        practice.hidden = !practice.hidden;
        break;
    case RowSudden:
        practice.sudden = !practice.sudden;
        break;
    // The RESET row only raises the question; Update clears the set-up on a later frame, once Z
    // confirms it.
    default:
        askingReset = true;
        break;
    }
}

void PracticeMenu::Draw(const SongInfo& song) const {
    SetBlendMode(BlendAlpha, SelectCoverAlpha);
    DrawRectangle(0, 0, 640, 480, Black, 1);
    SetBlendMode(BlendNone, 0);
    DrawTextAt(MenuX, MenuY - 40, "-PRACTICE-", White, Black);
    const int songMs = static_cast<int>(song.lengthSeconds * 1000.0);
    for (int shown = 0; shown < RowCount; ++shown) {
        std::string value;
        switch (shown) {
        case RowRate:
            value = "x" + Practice::RateText(practice.ratePercent);
            break;
        case RowFrom:
            value = Practice::TimeText(practice.fromMs);
            break;
        case RowTo:
            value = practice.toMs >= 0 ? Practice::TimeText(practice.toMs)
                                       : "END (" + Practice::TimeText(songMs) + ")";
            break;
        case RowLoop:
        case RowMirror:
        case RowRandom:
        case RowHidden:
        case RowSudden: {
            const bool on[] = {practice.loop, practice.mirror, practice.random, practice.hidden,
                               practice.sudden};
            // RowRandom - RowLoop is 2, which picks practice.random, so the array has to list the
            // switches in row order.
            value = on[shown - RowLoop] ? "ON" : "OFF";
            break;
        }
        default:
            value = askingReset ? "Z: RESET ALL  X: KEEP" : "";
            break;
        }
        const unsigned colour = shown == row ? Highlight : White;
        const int y = MenuY + MenuRowHeight * shown;
        DrawTextAt(MenuX, y, RowNames[shown], colour, Black);
        DrawTextAt(MenuX + 110, y, value.c_str(), colour, Black);
    }
    DrawTextAt(60, MenuY + MenuRowHeight * RowCount + 20,
               "UP/DOWN: ROW  LEFT/RIGHT: CHANGE  PGUP/PGDN: 1/10 SONG  Z: PLAY  X: BACK", White, Black);
    DrawTextAt(60, MenuY + MenuRowHeight * RowCount + 44, "IN PLAY: BACKSPACE STARTS THE SECTION AGAIN",
               White, Black);
}

// Draws nothing for a normal play, so the line appears only when a practice is set. A mostChars of
// 0 means no limit; otherwise the two dots count towards it, so 45 keeps 43 characters of text. A
// limit must be at least 2 to leave room for them.
void PracticeMenu::DrawLine(int x, int y, int mostChars) const {
    if (practice.IsNormal()) {
        return;
    }
    std::string line = "PRACTICE  " + practice.Describe();
    if (mostChars > 0 && static_cast<int>(line.size()) > mostChars) {
        line = line.substr(0, static_cast<std::size_t>(mostChars) - 2) + ".."; // the menu shows it whole
    }
    DrawTextAt(x, y, line.c_str(), Highlight, Black);
}
