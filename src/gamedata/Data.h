#pragma once
#include "core/settings/Settings.h"
#include "data/chart/ChartNote.h"
#include "data/practice/PracticeChart.h"
#include "data/scores/Favourites.h"
#include "data/scores/PlayHistory.h"
#include "data/songs/SongInfo.h"
#include "gamedata/DataLoader.h"

#include <cstdint>
#include <string>
#include <vector>

// Every image and sound handle of the game, the song catalogue, the loaded chart and the player's settings.
// Handles belong to the platform; -1 means the load failed and drawing or playing it does nothing.
class Data : public DataLoader {
public:
    Data();
    ~Data();

    void LoadImages() override;
    void LoadSounds() override;
    void LoadSongList() override;
    // Scans the songs again when an entry of the music folder was added, removed or renamed since the
    // last scan (a song imported while the game runs); true when it did.
    bool RefreshSongList();
    void LoadChart(int songIndex, int difficulty, double speedFactor) override;
    void ClearChart() override;
    // Turns the chart just loaded into the practice's (a normal practice changes nothing).
    void ApplyPractice(int songIndex, const Practice& chosen);
    void LoadHighScores() override;
    // Gives every sound effect the level of the effect volume setting.
    void ApplyEffectVolume();

    std::int32_t imgBackTitle;
    std::int32_t imgBackSelect;
    std::int32_t imgBackGame;
    std::int32_t imgBackResult;
    std::int32_t imgBlink;
    std::int32_t imgBlueCircle;
    std::int32_t imgCenterCircle;
    std::int32_t imgHitCircle;
    std::int32_t imgCombo;
    std::int32_t imgCombo2;
    std::int32_t imgFrame;
    std::int32_t imgPress;
    std::int32_t imgShade;
    std::int32_t imgLoading;
    std::int32_t imgReady;
    std::int32_t imgEffect1;
    std::int32_t imgSphere;
    std::int32_t imgWave;

    // fade.png: cells FadeTile px square, each covering more than the one before.
    static constexpr int FadeCells = 6;
    static constexpr int FadeTile = 32;
    // result.png: a cell for each rank.
    static constexpr int ResultCells = 6;

    std::int32_t imgFonts[256];
    std::int32_t imgNote[4];
    std::int32_t imgJudge[10];
    std::int32_t imgJudge2[9];
    std::int32_t imgNum[10];
    std::int32_t imgNum2[10];
    std::int32_t imgNum3[10];
    std::int32_t imgDifficulty[8];
    std::int32_t imgLoadCircle[2];
    std::int32_t imgFade[FadeCells];
    std::int32_t imgPause[3];
    std::int32_t imgResult[ResultCells];
    std::int32_t imgMeter[5];

    std::int32_t seChi;
    std::int32_t seSelect;
    std::int32_t seCancel;
    std::int32_t seEnter;
    std::int32_t seFull;
    std::int32_t sePiron;
    std::int32_t seSa;
    std::int32_t seBcd;
    std::int32_t seTitleBGM;
    std::int32_t seClick; // the calibration metronome: one click and silence, 500 ms, looped

    std::vector<ChartNote> notes;
    Practice practice;         // of the loaded chart; LoadChart makes it the normal play
    PracticePlan practicePlan; // its length and music; endFrame -1 in a normal play
    std::vector<SongInfo> songs;
    std::vector<std::string> packs; // per song of `songs`: the pack it came in, "" for none
    Favourites favourites;
    PlayHistory playHistory;
    Settings settings; // read from system.ini at start-up, changed by the options screen

private:
    void ScanSongs(bool again);

    std::string songFolderStamp;          // of the music folder at the last scan
    std::vector<std::string> skippedTold; // the lines of the message about songs left out, told once
};
