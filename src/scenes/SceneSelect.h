#pragma once
#include "core/Scene.h"
#include "core/SceneSelectAccesser.h"
#include "core/text/GameText.h"
#include "data/practice/Practice.h"
#include "data/songs/SongInfo.h"
#include "data/songs/SongOrder.h"
#include "scenes/SongFinder.h"

#include <cstdint>
#include <string>

class Context;
class Spectrum;

// The music select screen: a wheel of songs with a looping preview, the difficulty and speed
// choices, the key configuration, and the idle demo play.
class SceneSelect : public Scene, public SceneSelectAccesser {
public:
    // Phases of the screen; 5 is not used.
    enum SelectPhase : int {
        FadeIn = 0,
        WheelIn = 1,
        Choosing = 2,
        ToPrevious = 3,
        ToNext = 4,
        Leaving = 6,
        Starting = 7,
        SpeedControl = 8,
        KeyConfig = 9,
        PracticeMenu = 10, // rate, section and modifiers, reached with P from the speed menu
    };

    static constexpr int SlotCount = 5;
    static constexpr int SpeedCount = 4;
    static constexpr int IdleLimit = 1800;   // Choosing updates without input before the demo starts
    static constexpr int NoticeFrames = 120; // how long the line that answers a library key shows

    explicit SceneSelect(Context* context);
    ~SceneSelect();
    SceneSelect(const SceneSelect&) = delete;
    SceneSelect& operator=(const SceneSelect&) = delete;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    int GetSceneId() override;

    std::int32_t GetBgmHandle() override;
    std::int32_t GetMusicIndex() override;
    std::int32_t GetDifficulty() override;
    std::int32_t IsDemoPlay() override;
    std::int32_t GetDemoMusicIndex() override;
    std::int32_t GetDemoDifficulty() override;
    std::int32_t GetSpeedIndex() override;

    // The practice chosen for the next plays; the normal play until the player changes it.
    const Practice& ChosenPractice() const { return practice; }

    // The speed factor of a speed choice 0..3.
    static double SpeedFactor(int index);

    // Background colour for a hue in degrees (0 <= hue < 360), saturation and value in 0..1.
    static unsigned HsvToColor(float hue, float saturation, float value);

private:
    friend class SceneSelectProbe;        // read-only view for the scene tests
    friend class SceneSelectFindProbe;    // the same for the tests of finding a song
    friend class SceneSelectLibraryProbe; // and for those of the orders and favourites

    // Each handler returns true when it changed the phase, which ends the update.
    bool UpdateFadeIn();
    bool UpdateWheelIn();
    bool UpdateChoosing();
    bool UpdateTurn(int direction);
    bool UpdateSpeedControl();
    bool UpdatePracticeMenu();
    void ChangePracticeRow(int step, bool tenth);
    void LoadPlayMusic(int song);
    bool UpdateStarting();
    bool UpdateLeaving();
    bool UpdateKeyConfig();
    bool UpdateFinder();
    bool StartJump(int target, int direction);
    bool JumpTo(int target);
    void UpdateLibraryKeys();
    void BuildWheel();
    void ToggleFavourite();
    void ToggleFavouritesOnly();
    void ShowNotice(TextId text);
    void OpenFinder();
    void CloseFinder();
    void PrefetchThumbnails();

    void ChangePhase(SelectPhase next);
    void PlaceSlot(int slot, double angle);
    void PlaceSlotsAtRest();
    void ReleasePreview();
    void LoadChosenPreview();
    bool IsAvailable(int song, int difficultyIndex);
    void StartPlay();
    // Watches the best replay of the chosen song and difficulty; false when there is none to watch.
    bool WatchBestReplay();
    bool showingBoard = false; // the online board in place of the song's info
    std::string boardHash;     // digest of the chart the board is of
    int boardSong = -1;
    int boardDifficulty = -1;

    void DrawThumbnails();
    void DrawWheelMarks(int song, double centreX, double centreY, double scale, int alpha);
    void DrawPanel();
    void DrawSongInfo(const SongInfo& song, int x, int y);
    void DrawBoard(int x, int y);
    void AskForBoard();
    void DrawSpeedMenu();
    void DrawPracticeMenu();
    void DrawPracticeLine();
    void DrawPhaseCover();
    void DrawKeyConfig();
    void DrawFinder();
    void DrawNotice();
    int Pulse();

    Context* context;
    std::int32_t sceneId;
    std::int32_t frameCount;
    std::int32_t phaseCount;
    std::int32_t phase;
    double slotX[SlotCount];
    double slotY[SlotCount];
    std::int32_t musicIndex;
    std::int32_t musicCount;
    double thumbScale;
    std::int32_t backdropAlpha;
    std::int32_t panelX;
    std::int32_t panelY;
    std::int32_t panelAlpha;
    std::int32_t difficulty;
    std::int32_t thumbAlpha;
    std::int32_t headerAlpha;
    std::int32_t bgmHandle;
    std::int32_t demoPlay;
    std::int32_t idleFrames;
    std::int32_t demoMusicIndex;
    std::int32_t demoDifficulty;
    std::int32_t speedIndex;
    std::int32_t keysCaptured;
    Spectrum* spectrum;
    std::int32_t turnTarget; // song a jump's turn ends on; -1 for a turn of one step
    SongFinder finder;
    bool keyConfigSaved = true; // what the key configuration tells once the fourth key is in
    Practice practice;          // kept from play to play, so a section can be played again and again
    int practiceRow = 0;        // the practice menu's cursor
    SongOrder wheel;            // the songs the wheel shows, in the order the player chose
    int wheelBuiltFor = -1;     // the catalogue size the wheel was built for
    bool favouritesOnly = false;
    int noticeFrames = 0;
    TextId notice = TextId::SortScan;
};
