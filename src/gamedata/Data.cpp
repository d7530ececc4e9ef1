/*
 * Loads the images and sounds of the game into the handle members that the rest of the game reads.
 * Tables pair each member with its file, and one loop per table does the loading, so a new asset
 * needs a member, a start value in the constructor and a table row. The catalogue has to be in
 * place before the images are loaded, because the song thumbnails are set in the same pass.
 */
#include "gamedata/Data.h"

#include "data/songs/SongPaths.h"
#include "platform/platform.h"

#include <cstdio>
#include <initializer_list>

namespace {

// Room for a first chart and a first catalogue before anything is loaded.
constexpr std::size_t initialNoteCount = 1024;
constexpr std::size_t initialSongCount = 32;
constexpr int soundBuffers = 3; // one sound effect may overlap itself three times

// A sheet cut into equal cells: `total` is columns times rows, and the sheet measures columns *
// cellWidth by rows * cellHeight. For judge.png that is 2 * 256 = 512 by 5 * 64 = 320.
struct ImageGrid {
    const char* path;
    int total;
    int columns;
    int rows;
    int cellWidth;
    int cellHeight;
};

} // namespace

// Handles start at 0 until the load methods fill them. `notes` and `songs` start with that many
// default elements, not just reserved space, so their size says nothing about loaded content until
// a chart and a catalogue replace them.
Data::Data()
    : imgBackTitle(0), imgBackSelect(0), imgBackGame(0), imgBackResult(0), imgBlink(0), imgBlueCircle(0),
      imgCenterCircle(0), imgHitCircle(0), imgCombo(0), imgCombo2(0), imgFrame(0), imgPress(0), imgShade(0),
      imgLoading(0), imgReady(0), imgEffect1(0), imgSphere(0),
      imgWave(0), imgFonts{}, imgNote{}, imgJudge{}, imgJudge2{}, imgNum{}, imgNum2{}, imgNum3{},
      imgDifficulty{}, imgLoadCircle{}, imgFade{}, imgPause{}, imgResult{}, imgMeter{}, seChi(0), seSelect(0),
      seCancel(0), seEnter(0), seFull(0), sePiron(0), seSa(0), seBcd(0), seTitleBGM(0), seClick(0),
      notes(initialNoteCount), songs(initialSongCount) {}

Data::~Data() = default;

void Data::LoadImages() {
    // Each row holds a reference to the member itself, so the loop writes straight into Data.
    // Binding a copy instead would leave the member at 0.
    const struct {
        std::int32_t& handle;
        const char* path;
    } singles[] = {
        {imgBackTitle, "dat/img/backTitle.png"},
        {imgBackSelect, "dat/img/backSelect.png"},
        {imgBackGame, "dat/img/backGame.png"},
        {imgBackResult, "dat/img/backResult.png"},
        {imgBlink, "dat/img/blink.png"},
        {imgBlueCircle, "dat/img/blueCircle.png"},
        {imgCenterCircle, "dat/img/centerCircle.png"},
        {imgHitCircle, "dat/img/hitCircle.png"},
        {imgCombo, "dat/img/combo.png"},
        {imgFrame, "dat/img/frame.png"},
        {imgPress, "dat/img/press.png"},
        {imgShade, "dat/img/shade.png"},
        {imgLoading, "dat/img/loading.png"},
        {imgReady, "dat/img/ready.png"},
        {imgCombo2, "dat/img/combo2.png"},
        {imgEffect1, "dat/img/effect1.png"},
        {imgSphere, "dat/img/sphere.png"},
        {imgWave, "dat/img/wave.png"},
    };
    for (const auto& single : singles) {
        single.handle = LoadImageFile(single.path, 0);
    }

    // The loader gets a bare pointer and cannot see the array's length, so `total` must match the
    // member's size in Data.h: imgNote has 4 elements for 2 * 2 cells. A larger sheet needs both
    // changed together.
    const struct {
        std::int32_t* handles;
        ImageGrid grid;
    } grids[] = {
        {imgFonts, {"dat/img/fonts.png", 256, 16, 16, 16, 16}},
        {imgNote, {"dat/img/note.png", 4, 2, 2, 320, 320}},
        {imgJudge, {"dat/img/judge.png", 10, 2, 5, 256, 64}},
        {imgNum, {"dat/img/num.png", 10, 5, 2, 32, 32}},
        {imgNum2, {"dat/img/num2.png", 10, 5, 2, 32, 32}},
        {imgDifficulty, {"dat/img/difficulty.png", 8, 4, 2, 128, 64}},
        {imgLoadCircle, {"dat/img/loadCircle.png", 2, 2, 1, 64, 64}},
        {imgFade, {"dat/img/fade.png", 6, 6, 1, 32, 32}},
        {imgPause, {"dat/img/pause.png", 3, 1, 3, 128, 32}},
        {imgResult, {"dat/img/result.png", 6, 6, 1, 96, 128}},
        {imgMeter, {"dat/img/meter.png", 5, 5, 1, 8, 8}},
        {imgNum3, {"dat/img/num3.png", 10, 10, 1, 24, 24}},
        {imgJudge2, {"dat/img/judge2.png", 9, 1, 9, 256, 24}},
    };
    for (const auto& entry : grids) {
        const ImageGrid& grid = entry.grid;
        LoadImageGrid(grid.path, grid.total, grid.columns, grid.rows, grid.cellWidth, grid.cellHeight,
                      entry.handles, 0);
    }

    // Covers the songs in the catalogue at this moment; a later scan replaces the whole list, and
    // the handles stored here go with it.
    for (SongInfo& song : songs) {
        // Decoded only when the wheel is about to show it: a library may hold many thousands.
        song.thumbnail = LoadImageFile(SongThumbnailPath(song.title).c_str(), ImageOnDemand);
    }
}

void Data::LoadSounds() {
    const struct {
        std::int32_t& handle;
        const char* path;
    } sounds[] = {
        {seChi, "dat/se/chi.ogg"},           {seSelect, "dat/se/select.ogg"}, {seCancel, "dat/se/cancel.ogg"},
        {seEnter, "dat/se/enter.ogg"},       {seSa, "dat/se/sa.ogg"},         {seBcd, "dat/se/bcd.ogg"},
        {seTitleBGM, "dat/se/titleBGM.ogg"}, {seFull, "dat/se/full.ogg"},     {sePiron, "dat/se/piron.ogg"},
        {seClick, "dat/se/click.ogg"},
    };
    for (const auto& sound : sounds) {
        sound.handle = LoadSound(sound.path, soundBuffers, -1);
    }
}

void Data::ApplyEffectVolume() {
    // The handles are read when the list is built, so this has to run after LoadSounds. seSa,
    // seBcd and seTitleBGM are not in the list and keep the level they have.
    for (const std::int32_t sound : {seChi, seSelect, seCancel, seEnter, seFull, sePiron, seClick}) {
        SetSoundVolume(sound, settings.SeLevel(FullVolume));
    }
}

void Data::ClearChart() {
    // Drops the notes but keeps the vector's memory for the next chart. The practice and its plan
    // stay as they are until LoadChart resets them.
    notes.clear();
}
