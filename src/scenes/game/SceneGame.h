#pragma once
#include "core/Scene.h"
#include "core/SceneGameAccesser.h"
#include "rules/Play.h"
#include "rules/PlayMusic.h"

#include <cstdint>
#include <memory>

class Context;
class ReplayDesk;
struct Replay;

// The play screen: shows a Play and feeds it. The lanes come from the keys, from a replay being watched
// or from the demo player; what the play judges becomes effects and sounds, and the replay's journal.
class SceneGame : public Scene, public SceneGameAccesser {
public:
    explicit SceneGame(Context* context);
    ~SceneGame();
    SceneGame(const SceneGame&) = delete;
    SceneGame& operator=(const SceneGame&) = delete;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    int GetSceneId() override;

    PlayOutcome GetOutcome() override;
    void SetLeadIn(std::int32_t value) override;

    // Read-only views for tools and tests.
    std::int32_t GetJudgeCount(int index) const;
    std::int32_t GetMaxCombo() const;
    std::int32_t GetScore() const;
    int GetPhase() const;
    int GetClock() const;
    int GetCombo() const;
    int GetLiveNoteCount() const;
    // Times a practice section has started again, by its loop or the restart key.
    int GetRestarts() const;
    // Whether the play shown is a replay being watched.
    bool Watching() const { return watched != nullptr; }

private:
    static constexpr int FastSlowShowFrames = 30; // as long as the judgement word

    // The music of the select screen's song, played as the play asks.
    class Music : public PlayMusic {
    public:
        int handle = -1;
        void Start() override;
        void KeepPlaying() override;
        void Halt() override;
        void End() override;
        int PositionMs() override;
    };

    // The update itself; false when it was the viewer's own (a pause or leaving a replay), which the
    // journal does not count.
    bool StepUpdate();
    PlayInput ReadInput();
    bool ControllerLost();
    void ShowEvents();
    void ShowJudgement(const PlayEvent& event);
    void ShowHoldStart(int lane);
    void ShowFastSlow(int lane, int grade, double errorMs);
    void ResetShown(); // flashes and FAST/SLOW marks
    void EndShownUpdate();
    bool QuickRetry();
    bool LeaveDemo();
    void LeaveReplay();
    // Replays: the journal entry, the presses and the judgements of this update.
    void RecordPresses();
    void KeepPassReplay();
    void NoteJudgement(const PlayEvent& event, bool out);

    void DrawNotes();
    void DrawPressedLanes();
    void DrawCombo();
    void DrawMeter();
    void DrawDemoText();
    void DrawFastSlow();
    void DrawPhaseOverlay();
    void DrawReplayMark();
    void DrawPractice();

    Context* context;
    std::int32_t sceneId;
    std::unique_ptr<Play> play;
    Music music;
    std::int32_t maxScore;   // the full scale of the score meter
    std::int32_t shownCombo; // combo at the previous draw
    double pulse;            // draw scale of the centre circle
    std::int32_t hitFlash;   // opacity of the meter's white flash
    std::int32_t missFlash;  // opacity of the meter's red flash
    std::int32_t isDemo;
    std::int32_t leadIn;            // play-clock value at which the music starts
    std::int32_t fastSlow[4];       // per lane: -1 FAST, 1 SLOW, 0 nothing shown
    std::int32_t fastSlowFrames[4]; // play frames the lane's FAST or SLOW still shows
    ReplayDesk* desk;               // none where replays are neither recorded nor watched
    const Replay* watched;          // the replay being watched, or none
    bool recording;
    std::uint32_t journalFrame;      // updates of this play so far
    std::uint32_t songFrom;          // the update that began the song, 0 before it
    std::uint32_t passFrom;          // the update that began the practice pass under way
    unsigned lanesOnControllers = 0; // lanes a controller played on the last update, a bit each
};
