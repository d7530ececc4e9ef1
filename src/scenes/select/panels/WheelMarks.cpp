#include "scenes/select/panels/WheelMarks.h"

#include "core/Colours.h"
#include "data/songs/SongOrder.h"
#include "gamedata/Data.h"
#include "platform/platform.h"

#include <string>

namespace {

constexpr double RankScale = 0.25;
constexpr unsigned FullComboColor = 0xffff11;
constexpr unsigned PerfectColor = 0xff1111;
constexpr unsigned StarColor = 0xffd040;

} // namespace

void WheelMarks::Draw(const Data& data, const SongOrder& wheel, int song, int difficulty, double centreX,
                      double centreY, double scale, int alpha) {
    const SongInfo& info = data.songs[song];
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
    if (data.settings.songSort == SongSort::Pack && !pack.empty() &&
        (wheel.PositionOf(song) == 0 || data.packs[wheel.Step(song, -1)] != pack)) {
        DrawTextAt(left, top - 20, pack.c_str(), White, Black);
    }
    SetBlendMode(BlendNone, 0);
}
