#pragma once
#include "core/Scene.h"
#include "rules/PlayOutcome.h"

#include <cstdint>
#include <optional>

class Context;

// The result screen after a normal play: clear bonus, rank, new best on disk, then back to the
// music select screen through the loading screen.
class SceneClear : public Scene {
public:
    enum ResultPhase : int { ResultFadeIn = 0, ResultShowing = 1, ResultFadeOut = 2 };

    explicit SceneClear(Context* context);

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    int GetSceneId() override;

    // Writes this result as the best of its song and difficulty; a failure is told to the player.
    void SaveScore();
    // Right-aligned digits: the last one with its top-left at (x, y), the others 24 px apart leftwards.
    void DrawNumber(int x, int y, int value);

private:
    friend class SceneClearProbe; // read-only view for the scene tests

    static constexpr int ZAcceptedAfter = 150; // keys count from the update after this timer value
    static constexpr unsigned NotSavedColour = 0xFF6060;
    static constexpr unsigned HintColour = 0xFFEE88;
    static constexpr const char* Caption = "caution";

    void Evaluate();
    bool HasNotes() const;
    int ResultMusic();
    void DrawWipe(int n);
    void DrawResults();
    void DrawDetails();
    // Replays: keeping the play just made, watching it again, and the page of its hit errors.
    void SaveReplayOfPlay(bool best);
    void WatchReplay();
    void DrawReplayState();
    void DrawSubmitState();
    void DrawOffsetPlot();
    // With EXTRAS: the AUDIO_OFFSET this play's timing suggests, O taking it, and the play judged at it.
    std::optional<int> SuggestedOffset() const;
    void UseSuggestedOffset();
    void JudgeAtSuggestedOffset(); // once, when the plot page first shows
    void DrawAtSuggestedOffset();

    Context* context;
    std::int32_t sceneId;
    std::int32_t phase;
    std::int32_t timer;
    std::int32_t musicIndex;
    std::int32_t difficulty;
    PlayOutcome outcome;
    std::int32_t score; // shown: the final score once evaluated
    std::int32_t rank;
    std::int32_t maxScore;
    std::int32_t clearMark; // 0 none, 1 full combo, 2 all perfect
    std::int32_t bgmVolume;
    bool recordNotSaved; // a new best that could not be written
    bool replayed;       // the result of a replay watched, which keeps nothing
    bool replayNotSaved;
    int submitTicket = -1; // the play's submission to the score server, -1 when none
    bool showingPlot;      // the page of hit errors instead of the results
    int playOffsetMs = 0;  // the AUDIO_OFFSET the play was played with
    bool offsetTaken = false;
    std::optional<PlayOutcome> atSuggested; // judged once the plot page shows it
};
