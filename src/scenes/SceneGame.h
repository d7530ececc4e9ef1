#pragma once
#include "core/Scene.h"
#include "core/SceneGameAccesser.h"
#include "data/replay/Replay.h"
#include "play/HitStats.h"

#include <cstdint>
#include <vector>

class Context;
class Note;
class ReplayDesk;
struct ChartNote;

// Phases of the play scene; the numbers are the stored values.
enum GamePhase : int {
    Opening = 0,
    Ready = 1,
    Playing = 2,
    Closing = 3,
};

// The play screen: opening wipe, ready display, the play itself on a clock kept in step with the
// music, and the closing wipe. Also runs the demo play, in which it presses the lanes itself.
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

    std::int32_t GetJudgeCount(int index) override;
    std::int32_t GetMaxCombo() override;
    std::int32_t GetScore() override;
    void SetLeadIn(std::int32_t value) override;
    std::int32_t GetFastCount() override;
    std::int32_t GetSlowCount() override;
    std::int32_t GetHitCount() override;
    double GetMeanHitErrorMs() override;

    // Read-only views for tools and tests.
    int GetPhase() const { return phase; }
    int GetClock() const { return clock; }
    int GetCombo() const { return combo; }
    int GetLiveNoteCount() const;
    // Times a practice section has started again, by its loop or the restart key.
    int GetRestarts() const { return restarts; }
    // Whether the play shown is a replay being watched.
    bool Watching() const { return watched != nullptr; }

private:
    static constexpr int NoCandidate = -1;
    static constexpr int FastSlowShowFrames = 30; // as long as the judgement word

    // The update itself; false when it was the viewer's own (a pause or leaving a replay), which the
    // journal does not count.
    bool StepUpdate();
    void UpdatePlaying();
    int EndFrame() const; // play-clock value at which the song ends
    struct Spawns {
        bool now;  // a record spawned on this frame
        bool next; // a record spawns on the next frame
    };
    Spawns SpawnDueNotes(int r);
    void CorrectClock(int r, int end, Spawns spawns);
    void CountMisses();
    void FindCandidates(int candidates[], double distances[]);
    void JudgeCandidates(const int candidates[], const double distances[]);
    void EndPlayFrame();
    void SpawnNote(const ChartNote& record);
    void PlayDemo(const int candidates[], const double distances[]);
    void ApplyGrade(int lane, int grade);
    void ShowFastSlow(int lane, int grade, double errorMs);
    void DeleteNotes();
    // Replays: the lanes as this update's journal entry has them (watching) or records them.
    void PlayJournalLanes();
    void RecordLanes();
    void RecordPresses(int r);
    void NoteJudgement(int lane, int grade, double errorMs, bool out);
    void LeaveReplay();
    // Practice: the section again from its start, with fresh counts.
    bool RestartWanted(int end);
    void ResetCounts(); // score, combo, counts, flashes and hit statistics
    void RestartSection();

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
    std::int32_t score;
    std::int32_t maxScore; // note count * 1000: full scale of the score meter
    std::int32_t combo;
    std::int32_t shownCombo; // combo at the previous draw
    std::int32_t maxCombo;
    std::int32_t clock; // frames in the current phase; the play clock while Playing
    double pulse;       // draw scale of the centre circle
    std::int32_t music;
    std::int32_t phase;
    std::int32_t hitFlash;  // opacity of the meter's white flash
    std::int32_t missFlash; // opacity of the meter's red flash
    std::int32_t judgeCounts[5];
    std::int32_t isDemo;
    std::int32_t demoHeld[4];
    std::int32_t leadIn;          // play-clock value at which the music starts
    std::vector<Note*> liveNotes; // a deleted note leaves a null slot for the next one
    std::int32_t audioOffsetMs;   // how late the player hears the music
    HitStats hitStats;
    std::int32_t fastSlow[4];       // per lane: -1 FAST, 1 SLOW, 0 nothing shown
    std::int32_t fastSlowFrames[4]; // play frames the lane's FAST or SLOW still shows
    ReplayDesk* desk;               // none where replays are neither recorded nor watched
    const Replay* watched;          // the replay being watched, or none
    bool recording;
    std::uint32_t journalFrame; // updates of this play so far
    ReplayFrame frameBits;      // this update's journal entry
    std::int32_t restarts;      // practice sections started again in this play
};
