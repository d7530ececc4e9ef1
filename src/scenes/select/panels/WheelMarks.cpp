/*
 * Works out a thumbnail's edges from its centre and scale, then hangs the marks on those edges,
 * all with the item's own alpha. The pack name also needs the wheel's order, to tell where a pack
 * starts, and is cut to the room left of the song panel.
 */
#include "scenes/select/panels/WheelMarks.h"

#include "core/Colours.h"
#include "data/songs/SongOrder.h"
#include "gamedata/Data.h"
#include "platform/Screen.h"
#include "platform/platform.h"

#include <algorithm>
#include <string>

namespace {

constexpr double RankScale = 0.25;
constexpr unsigned FullComboColor = 0xffff11;
constexpr unsigned PerfectColor = 0xff1111;
constexpr unsigned StarColor = 0xffd040;
constexpr int PackLabelRise = 20; // px above the thumbnail's top
constexpr int PackLabelDrop = 2;  // px under its bottom
constexpr int ScreenMargin = 2;
constexpr int SongPanelLeft = 256; // the song panel's frame begins a few px further right
constexpr int LatinLetterPx = 8;

// Length of a UTF-8 character told by its first byte: 0x41 gives 1, 0xC3 gives 2, 0xE3 gives 3,
// 0xF0 gives 4. A stray continuation byte such as 0x80 counts as 1, so a walk over damaged text
// still moves forward.
std::size_t CharacterBytes(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

int CharacterPx(unsigned char lead) {
    return lead < 0x80 ? LatinLetterPx : 2 * LatinLetterPx;
}

// `text` cut to about `widthPx` of the lettering (a Latin letter 8 px, any other character twice
// that), ending in ".." when cut.
std::string FittedLabel(const std::string& text, int widthPx) {
    int whole = 0;
    for (std::size_t i = 0; i < text.size(); i += CharacterBytes(static_cast<unsigned char>(text[i]))) {
        whole += CharacterPx(static_cast<unsigned char>(text[i]));
    }
    if (whole <= widthPx) {
        return text;
    }
    // For 80 px and twelve Latin letters (96 px), room is 64, so eight letters stay and the dots
    // fill the last 16 px. With room for no character at all, just the dots are returned.
    const int room = widthPx - 2 * LatinLetterPx; // for ".."
    std::size_t end = 0;
    for (int used = 0; end < text.size();) {
        const auto lead = static_cast<unsigned char>(text[end]);
        if (used + CharacterPx(lead) > room) {
            break;
        }
        used += CharacterPx(lead);
        end += CharacterBytes(lead);
    }
    return text.substr(0, std::min(end, text.size())) + "..";
}

} // namespace

void WheelMarks::Draw(const Data& data, const SongOrder& wheel, int song, int difficulty, double centreX,
                      double centreY, double scale, int alpha) {
    const SongInfo& info = data.songs[song];
    // A centre of (100, 100) at scale 1 gives left 20, right 180, top 40 and bottom 160.
    const int left = static_cast<int>(centreX - ThumbWidth * scale / 2);
    const int top = static_cast<int>(centreY - ThumbHeight * scale / 2);
    const int right = static_cast<int>(centreX + ThumbWidth * scale / 2);
    const int bottom = static_cast<int>(centreY + ThumbHeight * scale / 2);
    SetBlendMode(BlendAlpha, alpha);
    if (info.highScore[difficulty] > 0) {
        const int rank = info.rank[difficulty];
        if (rank >= 0 && rank < Data::ResultCells) {
            DrawImageRotated(right - 14, bottom - 18, RankScale, 0.0, data.imgResult[rank], 1, 0);
        }
        if (info.clearMark[difficulty] == 1) {
            DrawTextAt(left + 4, top + 2, "FC", FullComboColor, Black);
        } else if (info.clearMark[difficulty] == 2) {
            DrawTextAt(left + 4, top + 2, "PERFECT", PerfectColor, Black);
        }
    }
    if (data.favourites.Contains(info.title)) {
        DrawTextAt(right - 20, top + 2, "★", StarColor, Black);
    }
    const std::string& pack = data.packs[song];
    // A pack starts at wheel position 0 or where the song one step back has another pack. Songs
    // without a pack and thumbnails off the left or bottom of the screen get no label.
    if (data.settings.songSort == SongSort::Pack && !pack.empty() && right > 0 && top < ScreenHeight &&
        (wheel.PositionOf(song) == 0 || data.packs[wheel.Step(song, -1)] != pack)) {
        // Above the thumbnail, inside the screen (under it when the top edge would hide it), and
        // left of the song panel.
        const int labelX = std::max(left, ScreenMargin);
        // A top of 10 would put the label at -10, so it goes 2 px under the bottom edge instead.
        const int labelY = top - PackLabelRise >= 0 ? top - PackLabelRise : bottom + PackLabelDrop;
        DrawTextAt(labelX, labelY, FittedLabel(pack, SongPanelLeft - labelX).c_str(), White, Black);
    }
    SetBlendMode(BlendNone, 0);
}
