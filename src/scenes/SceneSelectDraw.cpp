// The drawing half of the music select screen; it only reads what Update advanced.
#include "core/Context.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "online/OnlineService.h"
#include "platform/Screen.h"
#include "platform/platform.h"
#include "scenes/SceneSelect.h"
#include "spectrum/Spectrum.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr unsigned Black = 0;
constexpr unsigned White = 0xffffff;
constexpr unsigned BoardOwnColour = 0x7dff8a;
constexpr int TileSize = 32;
// Caps the cell index into data->imgFade in DrawPhaseCover, so that array needs at least this many
// pictures; ResultCells bounds imgResult in the same way.
constexpr int FadeCells = 6;
constexpr int ResultCells = 6;
constexpr int CoverAlpha = 215; // dimmed screen under the speed menu and the key configuration
constexpr int SideAlpha = 128;
// The extras' guide to the newer keys: above the header, right of the wheel, left of the logo.
constexpr int KeyGuideX = 150;
constexpr int KeyGuideY = 6;
constexpr int KeyGuideLine = 18;
constexpr int ThumbWidth = 160;
constexpr int ThumbHeight = 120;
constexpr int SideMarkAlpha = 192; // marks stay readable on the faded side thumbnails
// A fixed size for the rank picture: DrawWheelMarks moves it with the thumbnail's corner but does
// not grow it with the thumbnail.
constexpr double WheelRankScale = 0.25;
constexpr unsigned FullComboColor = 0xffff11;
constexpr unsigned PerfectColor = 0xff1111;
constexpr unsigned StarColor = 0xffd040;

// The blend mode stays set until it is changed, so the drawing functions here end with this;
// without it the next picture or text would take over their alpha.
void NoBlend() {
    SetBlendMode(BlendNone, 0);
}

// The dark band that lines drawn over the hint stand on.
void HintBox() {
    // Uses the same alpha as the menu cover, so the line at y 460 stands out from whatever the
    // scene drew there before.
    SetBlendMode(BlendAlpha, CoverAlpha);
    DrawRectangle(170, 456, 530, 480, Black, 1);
    NoBlend();
}

// Leaves blending off, so a caller that wants translucent text on top of the cover has to set its
// own alpha afterwards.
void BlackCover(int alpha) {
    SetBlendMode(BlendAlpha, alpha);
    DrawRectangle(0, 0, ScreenWidth, ScreenHeight, Black, 1);
    NoBlend();
}

} // namespace

// Paints from back to front: coloured background, spectrum, panel, wheel, header and hint, then
// the menus and the phase cover, which must come last to darken the rest. The order is the only
// layering there is, so moving a call changes what hides what.
void SceneSelect::Draw() {
    const Data* data = context->GetData();
    SetFilterMode(FilterBilinear);

    // One turn of the colour circle per minute, starting at red on each visit.
    const float hue = static_cast<float>(frameCount % 3600) / 10.0f;
    DrawRectangle(0, 0, ScreenWidth, ScreenHeight, HsvToColor(hue, 0.4f, 1.0f), 1);
    DrawImage(0, 0, data->imgBackSelect, 1);
    spectrum->Draw();

    // DrawPanel, the backdrop and DrawThumbnails index the catalogue with musicIndex, which refers
    // to no song when the catalogue is empty; hence the message in their place.
    if (musicCount > 0) {
        DrawPanel();
        if (phase == Choosing) {
            // Drawn after the panel and before the wheel, so the enlarged thumbnail tints the
            // panel but stays behind the thumbnails.
            SetBlendMode(BlendAlpha, backdropAlpha);
            DrawImageRotated(320, 240, 3.0, 0.0, data->songs[musicIndex].thumbnail, 0, 0);
            NoBlend();
        }
        DrawThumbnails();
    } else {
        DrawTextAt(150, 230, "NO SONGS — add song folders to dat/music", White, Black);
    }

    SetBlendMode(BlendAlpha, headerAlpha);
    DrawTextAt(375, 30, "-MUSIC SELECT-", 0xdddddd, Black);
    NoBlend();
    // The finder, the notice and the hint share one spot at the bottom of the screen, so exactly
    // one of them is drawn, in that order of preference. A notice raised while the finder is open
    // stays hidden until the finder closes.
    if (finder.IsOpen()) {
        DrawFinder();
    } else if (noticeFrames > 0) {
        DrawNotice();
    } else {
        DrawFormattedTextAt(180, 460, White, "%s", data->settings.Text(TextId::SelectHint));
    }
    if (data->settings.extras) {
        DrawTextAt(KeyGuideX, KeyGuideY, data->settings.Text(TextId::SelectFooter), White, Black);
        // L shows the online board, which exists only with ONLINE=1.
        const TextId libraryKeys =
            context->GetOnline() != nullptr ? TextId::SelectLibraryOnlineKeys : TextId::SelectLibraryKeys;
        DrawTextAt(KeyGuideX, KeyGuideY + KeyGuideLine, data->settings.Text(libraryKeys), White, Black);
    }

    DrawPracticeLine();
    if (phase == SpeedControl) {
        DrawSpeedMenu();
    }
    if (phase == PracticeMenu) {
        DrawPracticeMenu();
    }
    DrawPhaseCover();
    SetFilterMode(FilterNearest);
}

void SceneSelect::DrawSongInfo(const SongInfo& song, int x, int y) {
    const Data* data = context->GetData();
    DrawTextAt(x + 70, y + 30, "TITLE", White, Black);
    // The song's own text goes through "%s" rather than serving as the format, so a percent sign
    // in a title is printed as it is.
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
        if (rank >= 0 && rank < ResultCells) {
            DrawImageRotated(x + 240, y + 270, 0.5, 0.0, data->imgResult[rank], 1, 0);
        }
        // Mark 1 is a full combo and 2 a perfect; other values print nothing. Sitting inside the
        // score check, a mark without a score stays hidden too.
        if (song.clearMark[difficulty] == 1) {
            DrawTextAt(x + 70, y + 290, "FULL COMBO!!", 0xffff11, Black);
        } else if (song.clearMark[difficulty] == 2) {
            DrawTextAt(x + 70, y + 290, "PERFECT!!", 0xff1111, Black);
        }
    }
}

// The chart's top 10 on the score server and the player's own place (L, with ONLINE=1).
void SceneSelect::DrawBoard(int x, int y) {
    DrawTextAt(x + 70, y + 30, "ONLINE TOP 10", White, Black);
    const OnlineService* online = context->GetOnline();
    // The result is empty without an online service, without a chart digest, or while the service
    // has no board to give. These cases look the same to the player: the loading line, and nothing
    // below it.
    const auto board =
        online != nullptr && !boardHash.empty() ? online->Board({boardHash, boardDifficulty}) : std::nullopt;
    if (!board) {
        DrawTextAt(x + 90, y + 60, "LOADING...", White, Black);
        return;
    }
    // Does not return: the loop below has no rows to draw, but the player's own line still
    // follows.
    if (board->top.empty()) {
        DrawTextAt(x + 90, y + 60, "NO SCORES YET", White, Black);
    }
    for (std::size_t i = 0; i < board->top.size(); ++i) {
        const BoardView::Row& row = board->top[i];
        // Rows are 21 pixels apart: the first is at y + 55 and the tenth at y + 244, which leaves
        // room for the player's line at y + 270. An eleventh row would land at y + 265 and run
        // into it.
        const int rowY = y + 55 + static_cast<int>(i) * 21;
        // Only the place number takes the player's colour. The match is by place, so rows that
        // share the player's place are coloured as well.
        DrawFormattedTextAt(x + 70, rowY, row.place == board->own.place ? BoardOwnColour : White, "%2d",
                            row.place);
        DrawFormattedTextAt(x + 100, rowY, White, "%.24s", row.name.c_str());
        DrawFormattedTextAt(x + 250, rowY, White, "%8d", row.score);
    }
    // Places count from 1; an own place of 0 or less means the player is not ranked.
    if (board->own.place > 0) {
        DrawFormattedTextAt(x + 70, y + 270, BoardOwnColour, "YOU  #%d  %d", board->own.place,
                            board->own.score);
    } else {
        DrawTextAt(x + 70, y + 270, "YOU  NOT RANKED", BoardOwnColour, Black);
    }
}

void SceneSelect::DrawPanel() {
    const Data* data = context->GetData();
    const SongInfo& song = data->songs[musicIndex];
    const int x = panelX;
    const int y = panelY;

    // This alpha holds down to the final NoBlend. DrawSongInfo and DrawBoard set no blend of their
    // own, so the text and the difficulty row fade together with the frame.
    SetBlendMode(BlendAlpha, panelAlpha);
    DrawImage(x - 25, y - 10, data->imgFrame, 1);
    if (showingBoard) {
        DrawBoard(x, y);
    } else {
        DrawSongInfo(song, x, y);
    }

    for (int d = 0; d < DifficultyCount; ++d) {
        if (song.level[d] >= UnavailableLevel) {
            continue; // its place in the row stays empty
        }
        // Fixed columns on the screen, 270, 350, 430 and so on, that do not follow panelX; only
        // the height moves with the panel.
        const int labelX = 270 + 80 * d;
        DrawFormattedTextAt(labelX + 60, y + 352, White, "%2d", song.level[d]);
        DrawImage(labelX, y + 330, data->imgDifficulty[d], 1);
        // The second half of imgDifficulty holds the chosen look of each label, at d +
        // DifficultyCount. Drawing it over the plain label on even frames alone makes the choice
        // flicker.
        if (d == difficulty && phaseCount % 2 == 0) {
            DrawImage(labelX, y + 330, data->imgDifficulty[d + DifficultyCount], 1);
        }
    }
    NoBlend();
}

void SceneSelect::DrawThumbnails() {
    const Data* data = context->GetData();
    for (int i = 0; i < SlotCount; ++i) {
        // Slot 2 is the chosen song, so the offsets run from -2 to 2. Stepping goes through the
        // wheel and not through catalogue indexes, because the order and the favourites filter
        // decide who the neighbours are.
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
                DrawWheelMarks(song, x + ThumbWidth / 2, y + ThumbHeight / 2, 1.0, SideMarkAlpha);
            }
            continue;
        }
        // Slots hold the top left corner, but the middle thumbnail is scaled about its centre,
        // half of 160 by 120 further in, so it grows evenly to each side.
        const double centreX = x + 80;
        const double centreY = y + 60;
        DrawImageRotated(centreX, centreY, thumbScale, 0.0, data->imgShade, 1, 0);
        SetBlendMode(BlendAlpha, thumbAlpha);
        DrawImageRotated(centreX, centreY, thumbScale, 0.0, thumbnail, 0, 0);
        // Outside Choosing the alpha is 0, so the blink picture is still drawn but does not show.
        SetBlendMode(BlendAlpha, phase == Choosing ? Pulse() : 0);
        DrawImageRotated(centreX, centreY, thumbScale, 0.0, data->imgBlink, 0, 0);
        NoBlend();
        if (data->settings.extras) {
            DrawWheelMarks(song, centreX, centreY, thumbScale, thumbAlpha);
        }
    }
}

// What a wheel item tells at a glance: the best clear of the chosen difficulty (rank and full
// combo or perfect), a favourite's star and, in pack order, the pack's name over its first song.
void SceneSelect::DrawWheelMarks(int song, double centreX, double centreY, double scale, int alpha) {
    const Data* data = context->GetData();
    const SongInfo& info = data->songs[song];
    // Finds the edges of the scaled thumbnail from its centre. A centre x of 320 at scale 1.5
    // gives 320 - 120 = 200 on the left and 440 on the right, so the marks keep to the corners
    // while the thumbnail changes size.
    const int left = static_cast<int>(centreX - ThumbWidth * scale / 2);
    const int top = static_cast<int>(centreY - ThumbHeight * scale / 2);
    const int right = static_cast<int>(centreX + ThumbWidth * scale / 2);
    const int bottom = static_cast<int>(centreY + ThumbHeight * scale / 2);
    SetBlendMode(BlendAlpha, alpha);
    if (info.highScore[difficulty] > 0) {
        const int rank = info.rank[difficulty];
        if (rank >= 0 && rank < ResultCells) {
            DrawImageRotated(right - 14, bottom - 18, WheelRankScale, 0.0, data->imgResult[rank], 1, 0);
        }
        if (info.clearMark[difficulty] == 1) {
            DrawTextAt(left + 4, top + 2, "FC", FullComboColor, Black);
        } else if (info.clearMark[difficulty] == 2) {
            DrawTextAt(left + 4, top + 2, "PERFECT", PerfectColor, Black);
        }
    }
    // Favourites are looked up by title, so songs with the same title share the star.
    if (data->favourites.Contains(info.title)) {
        DrawTextAt(right - 20, top + 2, "★", StarColor, Black);
    }
    const std::string& pack = data->packs[song];
    // The name appears where the previous song on the wheel belongs to another pack: with packs A,
    // A, B, over the first and the third. The position test is needed when one pack fills the
    // wheel, since no neighbour differs then and the name would not show at all.
    if (data->settings.songSort == SongSort::Pack && !pack.empty() &&
        (wheel.PositionOf(song) == 0 || data->packs[wheel.Step(song, -1)] != pack)) {
        DrawTextAt(left, top - 20, pack.c_str(), White, Black);
    }
    NoBlend();
}

void SceneSelect::DrawSpeedMenu() {
    static constexpr const char* Labels[SpeedCount] = {"×0.75", "×1", "×1.5", "×2"};
    static constexpr int LabelX[SpeedCount] = {110, 215, 320, 425};
    BlackCover(CoverAlpha);
    DrawTextAt(200, 200, "-SPEED CONTROL-", White, Black);
    for (int i = 0; i < SpeedCount; ++i) {
        // The chosen speed is opaque and the others are at half strength. The labels are picked by
        // speedIndex, so their order has to match that of SpeedFactor.
        SetBlendMode(BlendAlpha, i == speedIndex ? 255 : 128);
        DrawTextAt(LabelX[i], 230, Labels[i], White, Black);
    }
    NoBlend();
    // The practice key adds to the original menu, so it is named only with EXTRAS.
    if (context->GetData()->settings.extras) {
        DrawTextAt(200, 280, "P: PRACTICE", White, Black);
    }
}

void SceneSelect::DrawPhaseCover() {
    const Data* data = context->GetData();
    switch (phase) {
    case FadeIn:
        // Starts at 255 and loses 8 a frame, down to 7 at phaseCount 31; Leaving climbs by the
        // same step from 0 to 248 at that count.
        BlackCover(255 - 8 * phaseCount);
        break;
    case Leaving:
        BlackCover(8 * phaseCount);
        break;
    case Starting: {
        // Runs down the screen, each row two frames behind the one above it.
        const int v = phaseCount / 2;
        for (int r = 0; TileSize * r < ScreenHeight; ++r) {
            // Rows further down have an even smaller v - r, so the first row that has not started
            // ends the loop.
            if (v - r < 0) {
                break;
            }
            // A row stays on the last cell once it gets there. At phaseCount 10, v is 5: row 0
            // shows cell 5, row 1 cell 4, row 5 cell 0, and row 6 is not drawn yet.
            const int cell = std::min(v - r, FadeCells - 1);
            for (int x = 0; x < ScreenWidth; x += TileSize) {
                DrawImage(x, TileSize * r, data->imgFade[cell], 1);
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

void SceneSelect::DrawKeyConfig() {
    const Data* data = context->GetData();
    // Lanes fill a two by two grid: even lanes on the left and odd ones on the right, 0 and 1
    // above, 2 and 3 below.
    const auto laneX = [](int lane) { return 320 * (lane % 2); };
    const auto laneY = [](int lane) { return lane < 2 ? -80 : 240; };

    BlackCover(CoverAlpha);
    DrawTextAt(5, 5, "-KEY CONFIG-", White, Black);
    DrawImage(0, 0, data->imgHitCircle, 1);
    // keysCaptured is both the number of keys taken and the next lane to ask for. At LaneCount no
    // lane is left to index, so the outcome of saving is shown instead.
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
    // Tints the lanes that already have a key red. The brightness is drawing state like the blend
    // mode and has to be put back to full below, or later drawing would be red too.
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
    // Rises and falls by 2 a frame, so phaseCount 32 gives 64 and 96 gives 64 again. As an alpha
    // its peak is about half opaque.
    return std::abs(((phaseCount + 64) % 128) * 2 - 128);
}

unsigned SceneSelect::HsvToColor(float hue, float saturation, float value) {
    int i = static_cast<int>(hue / 60.0f);
    // A hue of exactly 360 yields 6 and is put in the last sector; f then becomes 1 and q equals
    // p, which gives the same red as hue 0.
    i = i == 6 ? 5 : i % 6;
    // How far the hue is into its 60 degree sector. One channel stays at value, one at p, and the
    // third climbs along t or falls along q. For hue 30, saturation 0.4 and value 1, f is 0.5: red
    // 1, green t = 0.8, blue p = 0.6.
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

// The finder takes the place of the hint line while it is open.
void SceneSelect::DrawFinder() {
    HintBox();
    // The prompt's text is itself the format and receives the typed text as its one argument, so a
    // translation may hold no conversion other than a single %s.
    DrawFormattedTextAt(180, 460, White, context->GetData()->settings.Text(TextId::FinderPrompt),
                        finder.Text().c_str());
}

// So does the answer to a key of the library (an order, a favourite mark) for a moment.
void SceneSelect::DrawNotice() {
    HintBox();
    DrawTextAt(180, 460, context->GetData()->settings.Text(notice), White, Black);
}
