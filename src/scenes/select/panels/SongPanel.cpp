/*
 * Draws labels and values at fixed offsets from (x, y), then a score block when the difficulty has
 * a high score above 0. It keeps nothing between calls, and `difficulty` must be a valid index of
 * the song's score arrays, as it is used unchecked.
 */
#include "scenes/select/panels/SongPanel.h"

#include "core/Colours.h"
#include "gamedata/Data.h"
#include "platform/platform.h"

void SongPanel::DrawInfo(const Data& data, const SongInfo& song, int difficulty, int x, int y) {
    DrawTextAt(x + 70, y + 30, "TITLE", White, Black);
    // Passed through "%s" so that a percent sign in a title is printed instead of being read as a
    // format.
    DrawFormattedTextAt(x + 90, y + 55, White, "%s", song.title);
    DrawTextAt(x + 70, y + 80, "COMPOSER", White, Black);
    DrawFormattedTextAt(x + 90, y + 105, White, "%s", song.composer);
    DrawTextAt(x + 70, y + 130, "BPM", White, Black);
    DrawFormattedTextAt(x + 90, y + 155, White, "%d", song.bpm);
    DrawTextAt(x + 70, y + 180, "MESSAGE", White, Black);
    DrawFormattedTextAt(x + 90, y + 205, White, "%s", song.message);

    // A song never cleared shows no score block.
    if (song.highScore[difficulty] > 0) {
        DrawTextAt(x + 70, y + 240, "HIGH SCORE", White, Black);
        DrawFormattedTextAt(x + 90, y + 265, White, "%d", song.highScore[difficulty]);
        const int rank = song.rank[difficulty];
        // A damaged score file may hold any rank; only real cells are drawn.
        if (rank >= 0 && rank < Data::ResultCells) {
            DrawImageRotated(x + 240, y + 270, 0.5, 0.0, data.imgResult[rank], 1, 0);
        }
        // Other marks draw no line, so such a clear shows its score and rank alone.
        if (song.clearMark[difficulty] == 1) {
            DrawTextAt(x + 70, y + 290, "FULL COMBO!!", 0xffff11, Black);
        } else if (song.clearMark[difficulty] == 2) {
            DrawTextAt(x + 70, y + 290, "PERFECT!!", 0xff1111, Black);
        }
    }
}
