#include "scenes/select/OnlineBoard.h"

#include "core/Colours.h"
#include "core/Context.h"
#include "core/text/Utf8.h"
#include "data/replay/ChartIdentity.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "online/OnlineService.h"
#include "platform/net/Encoding.h"
#include "platform/platform.h"
#include "scenes/PressedKeys.h"

#include <algorithm>

namespace {

constexpr unsigned OwnColour = 0x7dff8a;
// The song panel's frame, drawn 25 px left of and 10 px above the panel, has its rounded edge 6 px
// inside: 372 x 388 px of dark violet at 88 % with a cyan edge.
constexpr int BoardLeft = -19;
constexpr int BoardTop = -4;
constexpr int BoardRight = 353;
constexpr int BoardBottom = 384;
constexpr unsigned BoardFillColour = 0x0d0f2e;
constexpr unsigned BoardEdgeColour = 0x3cf0ff;
constexpr int BoardFillOpacity = 224;
constexpr std::size_t ShownRows = 10;
// The name column, from the place to the score, in half-width letters; a wide letter takes two.
constexpr int NameCells = 16;

// The longest start of `name` that fits the column, cut between letters, never inside one.
std::string ClippedName(const std::string& name) {
    int cells = 0;
    std::size_t end = 0;
    while (end < name.size()) {
        std::size_t next = end + 1;
        while (next < name.size() && IsUtf8Continuation(static_cast<unsigned char>(name[next]))) {
            ++next;
        }
        cells += next - end == 1 ? 1 : 2;
        if (cells > NameCells) {
            break;
        }
        end = next;
    }
    return name.substr(0, end);
}

} // namespace

bool OnlineBoard::Update(Context& context, int song, int difficulty) {
    bool answered = false;
    if (context.GetOnline() == nullptr) {
        showing = false; // the options turned ONLINE off
    } else if (KeyPressed(KeyL)) {
        answered = true;
        showing = !showing;
        StartSound(context.GetData()->seSelect, PlayBackground, 1);
    }
    if (showing) {
        Ask(context, song, difficulty);
    }
    return answered;
}

// The board is fetched by the online worker; its digest is worked out here, once per chart chosen,
// as only the game's thread reads the game's files.
void OnlineBoard::Ask(Context& context, int song, int difficulty) {
    if (boardSong != song || boardDifficulty != difficulty) {
        boardSong = song;
        boardDifficulty = difficulty;
        const auto identity = ChartIdentity(context.GetData()->songs[song], difficulty);
        hash = identity ? ToHex(identity->data(), identity->size()) : "";
    }
    if (!hash.empty()) {
        context.GetOnline()->WantBoard({hash, boardDifficulty});
    }
}

void OnlineBoard::Draw(const OnlineService* online, int x, int y, int alpha) const {
    // Where the song panel's frame lies, its fill and edge without the rows' marks.
    SetBlendMode(BlendAlpha, alpha * BoardFillOpacity / 255);
    DrawRectangle(x + BoardLeft, y + BoardTop, x + BoardRight, y + BoardBottom, BoardFillColour, 1);
    SetBlendMode(BlendAlpha, alpha);
    DrawRectangle(x + BoardLeft, y + BoardTop, x + BoardRight, y + BoardBottom, BoardEdgeColour, 0);
    DrawTextAt(x + 70, y + 30, "ONLINE TOP 10", White, Black);
    const auto board =
        online != nullptr && !hash.empty() ? online->Board({hash, boardDifficulty}) : std::nullopt;
    if (!board) {
        DrawTextAt(x + 90, y + 60, online != nullptr && online->BoardFailing() ? "NO ANSWER" : "LOADING...",
                   White, Black);
        return;
    }
    if (board->top.empty()) {
        DrawTextAt(x + 90, y + 60, "NO SCORES YET", White, Black);
    }
    for (std::size_t i = 0; i < std::min(board->top.size(), ShownRows); ++i) {
        const BoardView::Row& row = board->top[i];
        const int rowY = y + 55 + static_cast<int>(i) * 21;
        DrawFormattedTextAt(x + 70, rowY, row.place == board->own.place ? OwnColour : White, "%2d",
                            row.place);
        DrawTextAt(x + 100, rowY, ClippedName(row.name).c_str(), White, Black);
        DrawFormattedTextAt(x + 250, rowY, White, "%8d", row.score);
    }
    if (board->own.place > 0) {
        DrawFormattedTextAt(x + 70, y + 270, OwnColour, "YOU  #%d  %d", board->own.place, board->own.score);
    } else {
        DrawTextAt(x + 70, y + 270, "YOU  NOT RANKED", OwnColour, Black);
    }
}
