// A practice play runs the ordinary play scene on a transformed chart: its section ends on its own
// length, starts again with its loop or on Backspace with fresh counts, and veiled notes fade where
// HIDDEN and SUDDEN say.
#include "PlayTestContext.h"

#include "TestGame.h"
#include "data/replay/ReplayDesk.h"
#include "data/replay/ReplayStore.h"
#include "rules/JournalJudge.h"
#include "rules/notes/Note.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A 10 s song with a tap every half second from 1 s on (lane by turn, speed 4), practised so.
void Practise(PlayTestContext& context, const Practice& practice) {
    context.AddSong(10.0);
    for (int hit = 60; hit < 600; hit += 30) {
        context.AddNote(hit - 80, (hit / 30) % 4, TapRed, 0, 4.0);
    }
    context.data.ApplyPractice(0, practice);
    context.StartPlay(context.data.practicePlan.leadIn);
}

// 2.0 to 4.0 s, looped.
Practice LoopedSection() {
    Practice practice;
    practice.fromMs = 2000;
    practice.toMs = 4000;
    practice.loop = true;
    return practice;
}

void RunToClock(PlayTestContext& context, int clock) {
    for (int guard = 0; context.game.GetClock() < clock && guard < 100000; ++guard) {
        context.Frame();
    }
    ASSERT_EQ(context.game.GetClock(), clock);
}

TEST(SceneGamePracticeTest, ALoopedSectionStartsAgainWithFreshCountsAndNoResult) {
    PlayTestContext context;
    Practise(context, LoopedSection());
    const int end = context.data.practicePlan.endFrame;
    ASSERT_EQ(context.data.notes.size(), 4U) << "hits at 2.0, 2.5, 3.0 and 3.5 s";
    // The notes leave unjudged: four misses in the first pass.
    RunToClock(context, end);
    EXPECT_EQ(context.game.GetJudgeCount(4), 4);
    context.Frame();
    EXPECT_EQ(context.game.GetPhase(), Playing);
    EXPECT_EQ(context.game.GetClock(), 0) << "the section again from its start";
    EXPECT_EQ(context.game.GetRestarts(), 1);
    EXPECT_EQ(context.game.GetJudgeCount(4), 0) << "counts start afresh";
    EXPECT_EQ(context.game.GetLiveNoteCount(), 0);
    RunToClock(context, end);
    context.Frame();
    EXPECT_EQ(context.game.GetRestarts(), 2);
    EXPECT_TRUE(context.moves.empty()) << "a loop never reaches the result";
}

// The play host with the desk on which the play scene records its replay.
class RecordingPlayContext : public PlayTestContext {
public:
    ReplayDesk* GetReplayDesk() override { return &desk; }
    ReplayDesk desk;
};

// Each pass of a looped section that runs to its end is kept among the last plays as a replay of its
// own, never as a best, and judges again to that pass's counts.
TEST(SceneGamePracticeTest, EachFinishedLoopPassIsKeptAsAReplayOfItsOwn) {
    TempGameFolder folder;
    RecordingPlayContext context;
    Practise(context, LoopedSection());
    std::strcpy(context.data.songs[0].title, "Looped");
    const int end = context.data.practicePlan.endFrame;
    for (int pass = 0; pass < 2; ++pass) {
        RunToClock(context, end);
        context.Frame();
    }
    ASSERT_EQ(context.game.GetRestarts(), 2);

    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(ReplayFolder)) {
        kept.push_back(entry.path());
        EXPECT_EQ(entry.path().string().find(".best."), std::string::npos) << entry.path();
    }
    ASSERT_EQ(kept.size(), 2U);
    PlaySetup setup;
    setup.chart = context.data.notes;
    setup.leadIn = context.data.practicePlan.leadIn;
    setup.endFrame = end;
    setup.practising = true;
    setup.loop = true;
    for (const std::filesystem::path& path : kept) {
        Replay replay;
        std::string problem;
        ASSERT_EQ(ReadReplayFile(path.string(), replay, problem), ReplayStatus::Read) << problem;
        EXPECT_TRUE(replay.header.practice.loop);
        EXPECT_EQ(replay.header.result.counts[MissIndex], 4) << path;
        const JournalVerdict verdict = JudgeJournal(replay, setup);
        EXPECT_TRUE(verdict.Matches(replay)) << path << ": " << verdict.difference;
    }
}

TEST(SceneGamePracticeTest, BackspaceRestartsAPracticeAtOnceButNotANormalPlay) {
    for (const bool practising : {true, false}) {
        PlayTestContext context;
        Practice practice;
        practice.ratePercent = practising ? 50 : 100;
        Practise(context, practice);
        RunToClock(context, 200);
        context.Backend().SetKeyDown(KeyBackspace, true);
        context.Frame();
        context.Backend().SetKeyDown(KeyBackspace, false);
        EXPECT_EQ(context.game.GetRestarts(), practising ? 1 : 0);
        EXPECT_EQ(context.game.GetClock(), practising ? 0 : 201);
    }
}

// The opacity each frame's quad of one tap note is drawn with, from its spawn to the edge.
std::vector<int> Opacities(PlayTestContext& context, const Practice& practice) {
    context.AddSong(10.0);
    context.AddNote(40, 0, TapRed, 0, 4.0); // 80 frames to the edge
    context.data.ApplyPractice(0, practice);
    context.StartPlay(context.data.practicePlan.leadIn);
    std::vector<int> seen;
    for (int frame = 0; frame < 200 && seen.size() < 80; ++frame) {
        context.Frame();
        for (const DrawCall& call : context.Drawn()) {
            if (call.kind == DrawCall::Kind::Quad && call.image == context.data.imgNote[0]) {
                seen.push_back(call.blendParam);
            }
        }
    }
    return seen;
}

TEST(SceneGameVeilTest, HiddenFadesBeforeTheEdgeAndSuddenShowsLate) {
    struct Case {
        bool hidden;
        bool sudden;
        int firstShown; // moves before the note is seen at all (4 px each)
        int lastShown;  // the last move it is seen on
    };
    const Case cases[] = {
        {false, false, 1, 80}, // every frame at full opacity
        {true, false, 1, 57},  // gone from 230 px on, 90 px before the edge
        {false, true, 31, 80}, // seen from past 120 px on
        {true, true, 31, 57},
    };
    for (const Case& c : cases) {
        PlayTestContext context;
        Practice practice;
        practice.hidden = c.hidden;
        practice.sudden = c.sudden;
        if (!c.hidden && !c.sudden) {
            practice.loop = true; // a practice with no veil at all
        }
        const std::vector<int> opacities = Opacities(context, practice);
        ASSERT_EQ(opacities.size(), 80U);
        const auto shown = [](int opacity) { return opacity > 0; };
        const int first =
            static_cast<int>(std::find_if(opacities.begin(), opacities.end(), shown) - opacities.begin()) + 1;
        const int last =
            static_cast<int>(opacities.rend() - std::find_if(opacities.rbegin(), opacities.rend(), shown));
        EXPECT_EQ(first, c.firstShown) << c.hidden << c.sudden;
        EXPECT_EQ(last, c.lastShown) << c.hidden << c.sudden;
        if (!c.hidden && !c.sudden) {
            EXPECT_TRUE(std::all_of(opacities.begin(), opacities.end(), [](int o) { return o == 255; }));
        }
    }
}

} // namespace
