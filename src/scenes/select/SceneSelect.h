#pragma once
#include "core/Scene.h"
#include "core/SceneSelectAccesser.h"
#include "data/practice/Practice.h"
#include "scenes/select/IdleDemo.h"
#include "scenes/select/LibraryKeys.h"
#include "scenes/select/OnlineBoard.h"
#include "scenes/select/SongFinder.h"
#include "scenes/select/SongWheel.h"
#include "scenes/select/menus/PracticeMenu.h"
#include "scenes/select/menus/SpeedMenu.h"

#include <cstdint>

class Context;
class Spectrum;

// The music select screen: a wheel of songs with a looping preview, the difficulty and speed
// choices, the key configuration, and the idle demo play. It runs the phases and hands each feature
// to its own class.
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
    static constexpr int SpeedCount = SpeedMenu::Count;
    static constexpr int IdleLimit = IdleDemo::IdleLimit;
    static constexpr int NoticeFrames = LibraryKeys::NoticeFrames;

    explicit SceneSelect(Context* context);
    ~SceneSelect();
    SceneSelect(const SceneSelect&) = delete;
    SceneSelect& operator=(const SceneSelect&) = delete;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    int GetSceneId() override { return sceneId; }

    std::int32_t GetBgmHandle() override { return bgmHandle; }
    std::int32_t GetMusicIndex() override { return musicIndex; }
    std::int32_t GetDifficulty() override { return difficulty; }
    std::int32_t IsDemoPlay() override { return demo.On(); }
    std::int32_t GetDemoMusicIndex() override { return demo.Song(); }
    std::int32_t GetDemoDifficulty() override { return demo.Difficulty(); }
    std::int32_t GetSpeedIndex() override { return speedMenu.Index(); }

    // The practice chosen for the next plays; the normal play until the player changes it.
    const Practice& ChosenPractice() const { return practiceMenu.Chosen(); }

    // The speed factor of a speed choice 0..3.
    static double SpeedFactor(int index);

    // Background colour for a hue in degrees (0 <= hue < 360), saturation and value in 0..1.
    static unsigned HsvToColor(float hue, float saturation, float value);

private:
    friend class SceneSelectProbe;        // read-only view for the scene tests
    friend class SceneSelectFindProbe;    // the same for the tests of finding a song
    friend class SceneSelectLibraryProbe; // and for those of the orders and favourites

    static constexpr int PanelRestX = 280;
    static constexpr int PanelRestY = 70;

    // Each handler returns true when it changed the phase, which ends the update.
    bool UpdateFadeIn();
    bool UpdateWheelIn();
    bool UpdateChoosing();
    void EaseChoosing();
    bool StartHeldTurn();
    bool UpdateSongKeys();
    bool UpdateScreenKeys();
    void ChangeDifficulty();
    bool UpdateTurn(int direction);
    bool UpdateSpeedControl();
    bool UpdatePracticeMenu();
    bool UpdateStarting();
    bool UpdateLeaving();
    bool UpdateKeyConfig();
    bool UpdateFinder();
    bool StartJump(int target, int direction);
    bool JumpTo(int target);
    void BuildWheel();
    bool RescanSongs(); // true when the songs were scanned again
    void ResumeLastPlay();
    void RememberPlay();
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
    void LoadPlayMusic(int song);

    void DrawThumbnails();
    void DrawPanel();
    void DrawKeyGuide();
    void DrawPhaseCover();
    void DrawKeyConfig();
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
    std::int32_t idleFrames;
    std::int32_t keysCaptured;
    Spectrum* spectrum;
    std::int32_t turnTarget;      // song a jump's turn ends on; -1 for a turn of one step
    bool lastPlayResumed = false; // the first entry, at start-up, looked for the last play
    SongFinder finder;
    bool keyConfigSaved = true; // what the key configuration tells once the fourth key is in
    SongWheel wheel;
    SpeedMenu speedMenu;
    LibraryKeys library;
    class PracticeMenu practiceMenu;
    OnlineBoard board;
    IdleDemo demo;
};
