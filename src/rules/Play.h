#pragma once
// One play by its rules: the opening wipe, the ready display, the song on a play clock that follows
// the music, and the closing wipe. Each update takes what the lanes did (from the keys, a replay's
// journal or the demo player) and gives this update's journal entry and what it judged.
#include "core/Lane.h"
#include "data/chart/ChartNote.h"
#include "data/replay/Replay.h"
#include "rules/DemoPlayer.h"
#include "rules/HitStats.h"
#include "rules/PlayEvent.h"
#include "rules/PlayOutcome.h"
#include "rules/Scoring.h"
#include "rules/notes/Note.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class PlayMusic;

// Phases of a play; the numbers are the stored values.
enum GamePhase : int {
    Opening = 0,
    Ready = 1,
    Playing = 2,
    Closing = 3,
};

// Who moves the lanes, and so who keeps the clock in step with the music.
enum class PlaySource {
    Player,  // the keys; the clock follows the heard music
    Journal, // a replay: lanes, pauses, restarts and the clock's steps as recorded
    Demo,    // the demo player; the clock follows the music
};

struct PlaySetup {
    std::vector<ChartNote> chart;
    int leadIn = 0;   // play-clock value at which the music starts
    int endFrame = 0; // play-clock value at which the song ends
    PlaySource source = PlaySource::Player;
    bool practising = false; // a practice play, whose section may start again
    bool loop = false;       // ... on its own whenever it ends
    int audioOffsetMs = 0;   // how late the player hears the music
    bool keyTiming = false;  // a press is judged where its note was at the key's own time, not the update's
    std::vector<ReplayPress> presses; // a replay's: when its keys went down, on the song's time
};

// One update's input. A player's: the lanes, PausedFrame when the pause key went down, whether the
// restart key did, and how long before this update each lane's key went down. A replay's: its journal
// entry (its presses are in the setup).
struct PlayInput {
    ReplayFrame frame = 0;
    bool restartKey = false;
    std::array<int, LaneCount> pressAgeMs{};
};

class Play {
public:
    Play(PlaySetup setup, PlayMusic& music);
    ~Play();
    Play(const Play&) = delete;
    Play& operator=(const Play&) = delete;

    // Updates from the song's end to the hand-over: the one that ends it and the closing wipe.
    static constexpr int EndingUpdates = 32;
    // A press older than this before its update is judged as if pressed this long before: two frames
    // and the most a controller's own latency adds.
    static constexpr int LatestPressAgeMs = 34 + 100;

    // The play-clock value at which a song of this length ends, or a practice chart (whose own length is
    // not negative) does.
    static int EndFrameOf(double songSeconds, int practiceEndFrame);

    void Update(const PlayInput& input);
    // Back to the opening wipe, as when a watched replay or the demo is left.
    void Leave();

    // This update's journal entry: the lanes as judged, the pause, the clock's step and the restart.
    ReplayFrame Journal() const { return journal; }
    const std::vector<PlayEvent>& Events() const { return events; }
    // The lanes that went down on this update, with the key's own time, numbered by update from the first.
    const std::vector<ReplayPress>& Presses() const { return presses; }
    // What a lane did on the last update; the demo's lanes as they are after it.
    LaneAction Lane(int lane) const;
    // The update ran the song.
    bool SongUpdate() const { return songUpdate; }

    int GetPhase() const { return phase; }
    int GetClock() const { return clock; }
    int GetRestarts() const { return restarts; }
    const std::vector<std::unique_ptr<Note>>& Notes() const { return notes; }
    int LiveNoteCount() const;
    const Scoring& GetScoring() const { return scoring; }
    const HitStats& GetHitStats() const { return hitStats; }
    PlayOutcome Outcome() const { return PlayOutcome::Of(scoring, hitStats, setup.chart.size()); }
    // The outcome of the last looped pass that ran to its end.
    const PlayOutcome& FinishedPass() const { return finishedPass; }

private:
    struct Spawns {
        bool now;  // a record spawned on this update
        bool next; // a record spawns on the next update
    };
    bool Paused(const PlayInput& input) const;
    void StepPhase(int last, GamePhase next);
    void UpdatePlaying(const PlayInput& input);
    bool RestartWanted(const PlayInput& input) const;
    void Restart(bool passFinished);
    Spawns SpawnDueNotes(int r);
    void SpawnNote(const ChartNote& record);
    void CorrectClock(int r, Spawns spawns, const PlayInput& input);
    void CountMisses();
    void TakePresses(int r, const PlayInput& input);
    void FindCandidates(int candidates[], double distances[]);
    void JudgeCandidates(const int candidates[], const double distances[]);
    void Emit(PlayEventKind kind, int lane = -1, int grade = 0, double errorMs = 0.0,
              bool comboBonus = false);

    PlaySetup setup;
    PlayMusic& music;
    int phase = Opening;
    int clock = 0; // updates in the current phase; the play clock while Playing
    int restarts = 0;
    int lastPositionMs = -1; // the music's position on the last song update: whether it moves
    std::vector<std::unique_ptr<Note>> notes; // a judged note leaves an empty slot for the next one
    Scoring scoring;
    HitStats hitStats;
    DemoPlayer demo;
    PlayOutcome finishedPass;
    ReplayFrame journal = 0;
    std::vector<PlayEvent> events;
    std::uint32_t updatesRun = 0;
    std::uint32_t thisUpdate = 0; // numbered from the first
    std::size_t nextPress = 0;    // the first of the setup's presses not yet reached
    std::vector<ReplayPress> presses;
    std::array<int, LaneCount> pressAgeMs{}; // how long before this update each lane's key went down
    bool songUpdate = false;
};
