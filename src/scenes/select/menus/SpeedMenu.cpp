/*
 * Moves one cursor over a short table of speed factors and turns key presses into a choice for the
 * caller. Update changes the cursor and reports the key that ended the menu, Draw shows the cursor
 * as Update left it, and Factor turns an index into its multiplier. The cursor keeps its place
 * between calls until Reset or an opening Update replaces it.
 */
#include "scenes/select/menus/SpeedMenu.h"

#include "core/Colours.h"
#include "input/Input.h"
#include "platform/Screen.h"
#include "platform/platform.h"
#include "scenes/PressedKeys.h"
#include "scenes/select/PlaySe.h"
#include "scenes/select/SelectCover.h"

#include <algorithm>

namespace {

constexpr double Factors[SpeedMenu::Count] = {0.75, 1.0, 1.5, 2.0};

} // namespace

SpeedMenu::Choice SpeedMenu::Update(bool opening, int seSelect, int seEnter, int seCancel) {
    if (opening) {
        // Set before the keys are read, so Right pressed in the opening frame already counts from
        // this speed: from ×1 to ×1.5.
        index = opensAt;
    }
    if (Pressed(PadRight)) {
        index = std::min(index + 1, Count - 1);
        PlaySe(seSelect);
    }
    if (Pressed(PadLeft)) {
        index = std::max(index - 1, 0);
        PlaySe(seSelect);
    }
    if (Pressed(PadButton1)) {
        PlaySe(seEnter);
        return Choice::Play;
    }
    if (Pressed(PadButton2)) {
        PlaySe(seCancel);
        return Choice::Back;
    }
    if (KeyPressed(KeyP)) {
        PlaySe(seEnter);
        return Choice::Practice;
    }
    return Choice::Stay;
}

void SpeedMenu::Draw(bool extras) const {
    static constexpr const char* Labels[Count] = {"×0.75", "×1", "×1.5", "×2"};
    static constexpr int LabelX[Count] = {110, 215, 320, 425};
    SetBlendMode(BlendAlpha, SelectCoverAlpha);
    DrawRectangle(0, 0, ScreenWidth, ScreenHeight, Black, 1);
    SetBlendMode(BlendNone, 0);
    DrawTextAt(200, 200, "-SPEED CONTROL-", White, Black);
    for (int i = 0; i < Count; ++i) {
        SetBlendMode(BlendAlpha, i == index ? 255 : 128);
        DrawTextAt(LabelX[i], 230, Labels[i], White, Black);
    }
    SetBlendMode(BlendNone, 0);
    // The practice key adds to the original menu, so it is named only with EXTRAS.
    if (extras) {
        DrawTextAt(200, 280, "P: PRACTICE", White, Black);
    }
}

double SpeedMenu::Factor(int index) {
    // An index outside the table takes the nearest end: -1 gives 0.75 and 7 gives 2.0.
    return Factors[std::clamp(index, 0, Count - 1)];
}
