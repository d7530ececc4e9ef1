/*
 * Picks one of three texts for the same spot: the open finder wins over a library notice, and the
 * key hint is drawn when neither is there. The first two get a dark band beneath them.
 */
#include "scenes/select/panels/HintLine.h"

#include "core/Colours.h"
#include "core/settings/Settings.h"
#include "platform/platform.h"
#include "scenes/select/LibraryKeys.h"
#include "scenes/select/SelectCover.h"
#include "scenes/select/SongFinder.h"

namespace {

// The dark band that lines drawn over the hint stand on.
void HintBox() {
    SetBlendMode(BlendAlpha, SelectCoverAlpha);
    DrawRectangle(170, 456, 530, 480, Black, 1);
    SetBlendMode(BlendNone, 0);
}

} // namespace

void HintLine::Draw(const Settings& settings, const SongFinder& finder, const LibraryKeys& library) {
    if (finder.IsOpen()) {
        HintBox();
        // The looked-up text is itself the format, so it must take exactly one string.
        DrawFormattedTextAt(180, 460, White, settings.Text(TextId::FinderPrompt), finder.Text().c_str());
    } else if (library.Showing()) {
        HintBox();
        DrawTextAt(180, 460, settings.Text(library.Notice()), White, Black);
    } else {
        DrawFormattedTextAt(180, 460, White, "%s", settings.Text(TextId::SelectHint));
    }
}
