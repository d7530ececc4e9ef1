/*
 * Plays charts through the game scene one frame at a time on a test host, then checks phases,
 * clock, judgements, score, sounds and draw calls. A test puts settings, song, notes and music
 * into the context first, because StartPlay or Initialize is what sets the scene going. From then
 * on each Frame call steps the scene, and the context keeps that frame's draws, the sound events
 * and the scene moves for the checks. Much of the arithmetic rests on one layout: a note has 320
 * px to travel to the edge, so at speed 4 its 80th move puts it there. Later tests tie the play
 * clock to the music's position, and compare key and controller presses with their hit errors and
 * replays.
 */
#include "DrawnCalls.h"
#include "PlayTestContext.h"
#include "TestGame.h"

#include "core/FrameRate.h"
#include "data/replay/ReplayDesk.h"
#include "rules/notes/Note.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Returns copies in drawing order, so a result can still be read after another frame has replaced
// the context's draws, and back() is the one drawn last.
std::vector<DrawCall> Matching(const std::vector<DrawCall>& draws, int image, DrawCall::Kind kind) {
    std::vector<DrawCall> found;
    std::copy_if(draws.begin(), draws.end(), std::back_inserter(found),
                 [&](const DrawCall& d) { return d.image == image && d.kind == kind; });
    return found;
}

// Googletest builds a new fixture for each TEST_F, so each test starts with its own context and
// has to add its own song, notes and music.
class SceneGameTest : public testing::Test {
protected:
    // Runs play frames until the play clock is about to show `clock`.
    void RunToClock(int clock) {
        // The guard ends the loop if the clock stands still, for example because the scene has
        // left the play; the assertion below then reports the clock it stopped at.
        for (int guard = 0; context.game.GetClock() < clock && guard < 100000; ++guard) {
            context.Frame();
        }
        // Also fails if a correction carried the clock past the wanted value. A failed ASSERT in a
        // helper only returns from the helper, so the calling test runs on with the clock
        // elsewhere.
        ASSERT_EQ(context.game.GetClock(), clock);
    }
    // Matches a draw when its image is among the first `count` handles; std::find returning the
    // end pointer means it is none of them.
    int CountImages(const std::int32_t* handles, int count, DrawCall::Kind kind) {
        const std::vector<DrawCall>& draws = context.Drawn();
        return static_cast<int>(std::count_if(draws.begin(), draws.end(), [&](const DrawCall& d) {
            return d.kind == kind && std::find(handles, handles + count, d.image) != handles + count;
        }));
    }
    std::vector<DrawCall> DrawsOf(int image, DrawCall::Kind kind) {
        return Matching(context.Drawn(), image, kind);
    }
    bool TextDrawn(const std::string& text) { return menus::FindText(context.Drawn(), text) != nullptr; }

    PlayTestContext context;
};

// The frame counts add up from row to row: 30 then 1 shows that Opening holds for 30 frames and
// gives way on the 31st. Likewise Ready ends on its 161st frame, Playing on its 61st (60 for the
// song and one more) and Closing on its 31st.
TEST_F(SceneGameTest, PhasesRunTheirLengthsAndTheResultSceneFollowsTheSong) {
    context.AddSong(1.0); // 60 play frames
    context.game.SetLeadIn(0);
    context.game.Initialize();
    const struct {
        int frames;
        int phase;
    } checkpoints[] = {{30, Opening}, {1, Ready},   {160, Ready}, {1, Playing},
                       {60, Playing}, {1, Closing}, {30, Closing}};
    for (const auto& checkpoint : checkpoints) {
        context.Frames(checkpoint.frames);
        EXPECT_EQ(context.game.GetPhase(), checkpoint.phase);
    }
    EXPECT_TRUE(context.moves.empty());
    // This is the 31st Closing frame. It records the move to the result and leaves the scene back
    // in Opening, ready for another play.
    context.Frame();
    EXPECT_EQ(context.moves, (std::vector<SceneMove>{{'p', SceneIdClear}}));
    EXPECT_EQ(context.game.GetPhase(), Opening);
}

TEST_F(SceneGameTest, DemoSongOverReturnsToTheSelectScene) {
    context.demo = 1;
    context.AddSong(0.5);
    context.StartPlay(0);
    // Half a second is 30 play frames, so Playing ends on the 31st; Closing then takes 31 frames
    // of its own before the move is recorded.
    context.Frames(31 + 31);
    EXPECT_EQ(context.moves, (std::vector<SceneMove>{{'r', SceneIdSelect}}));
}

TEST_F(SceneGameTest, LateFirstNoteStartsTheMusicOnTheFirstPlayFrame) {
    context.AddSong(10.0);
    context.AddNote(40, 0, TapRed, 0, 4.0);
    context.bgm = context.LoadMusic();
    context.StartPlay(0);
    EXPECT_EQ(context.Starts(context.bgm), 0);
    // The clock is read before the frame that uses it. The note with spawn frame 40 is therefore
    // missing after the frame run at clock 39 and live after the one run at clock 40.
    for (int clock = 0; clock <= 41; ++clock) {
        ASSERT_EQ(context.game.GetClock(), clock) << "the music keeps the clock at one step a frame";
        context.Frame();
        EXPECT_EQ(context.Starts(context.bgm), 1);
        EXPECT_EQ(context.game.GetLiveNoteCount(), clock >= 40 ? 1 : 0) << "clock " << clock;
    }
}

// Nothing is heard before the music starts, so the lead-in runs one step a frame: a note spawned in it
// moves on every step and reaches its edge with the music, not late.
TEST_F(SceneGameTest, EarlyFirstNoteIsCreatedAtThirtyAndTheLeadInKeepsTime) {
    context.AddSong(10.0);
    // Spawn frame -50 plus the lead-in of 80 gives clock 30, while the music's own start falls at
    // clock 80.
    context.AddNote(-50, 1, TapRed, 0, 4.0);
    context.bgm = context.LoadMusic();
    context.StartPlay(80);
    std::vector<int> clocks;
    while (context.game.GetClock() <= 82) {
        const int clock = context.game.GetClock();
        // Recording the clock before each frame shows a held value as a repeat and a jump as a
        // gap, so equality with 0 to 82 proves one step a frame across the music's start.
        clocks.push_back(clock);
        context.Frame();
        EXPECT_EQ(context.game.GetLiveNoteCount(), clock >= 30 ? 1 : 0) << "clock " << clock;
        EXPECT_EQ(context.Starts(context.bgm), clock >= 80 ? 1 : 0) << "clock " << clock;
    }
    std::vector<int> expected;
    for (int clock = 0; clock <= 82; ++clock) {
        expected.push_back(clock);
    }
    EXPECT_EQ(clocks, expected);
}

TEST_F(SceneGameTest, NoCorrectionSkipsTheFrameBeforeASpawn) {
    context.data.settings.audioOffsetMs = -300; // heard well ahead: the clock races to catch up
    context.AddSong(10.0);
    context.AddNote(5, 0, TapRed, 0, 4.0);
    context.AddNote(6, 1, TapRed, 0, 4.0);
    context.AddNote(9, 2, TapRed, 0, 4.0);
    context.bgm = context.LoadMusic();
    context.StartPlay(0);
    // Holds the clock value of each frame that made a note appear. If a correction jumped over 5,
    // 6 or 9, that note would be missing here or be listed under another value.
    std::vector<int> spawnClocks;
    int notes = 0;
    while (context.game.GetClock() < 30) {
        const int clock = context.game.GetClock();
        context.Frame();
        // The live count can only rise in this stretch: within 30 clock steps a speed 4 note
        // covers about 120 of its 320 px, so none is judged or leaves.
        if (context.game.GetLiveNoteCount() > notes) {
            spawnClocks.push_back(clock);
            notes = context.game.GetLiveNoteCount();
        }
    }
    EXPECT_EQ(spawnClocks, (std::vector<int>{5, 6, 9}));
}

TEST_F(SceneGameTest, HundredthGoodAddsTheComboBonus) {
    context.AddSong(60.0);
    // Ten frames between spawns is 40 px at speed 4. When a note is pressed 40 px from the edge,
    // the next one in the lane is still 80 px away, so the press goes to the front note.
    for (int i = 0; i < 100; ++i) {
        context.AddNote(10 * i, 0, TapRed, 0, 4.0);
    }
    context.StartPlay(0);
    for (int i = 0; i < 100; ++i) {
        RunToClock(10 * i + 69); // the note's 70th move: 40 px from the edge
        context.PressFrame(0);
        // After the 99th Good the score is 99 * 100 = 9900, without a bonus. The last press adds
        // 100 and the 10000 bonus, which makes 20000.
        if (i == 98) {
            EXPECT_EQ(context.game.GetScore(), 9900);
        }
    }
    EXPECT_EQ(context.game.GetJudgeCount(2), 100);
    EXPECT_EQ(context.game.GetCombo(), 100);
    EXPECT_EQ(context.game.GetScore(), 100 * 100 + 10000);
    // The draws are those of the frame that judged the hundredth note, so the effect shows at once
    // and a single time.
    EXPECT_EQ(DrawsOf(context.data.imgEffect1, DrawCall::Kind::Quad).size(), 1u);
    EXPECT_TRUE(TextDrawn("SCORE 20000"));
}

TEST_F(SceneGameTest, ScoreNeverEndsAFrameBelowZero) {
    context.AddSong(10.0);
    context.AddNote(0, 0, TapRed, 0, 4.0);
    context.AddNote(20, 1, TapRed, 0, 4.0);
    context.AddNote(30, 2, TapRed, 0, 4.0);
    context.StartPlay(0);
    RunToClock(69);
    context.PressFrame(0); // Good: 100
    EXPECT_EQ(context.game.GetScore(), 100);
    // The second note spawned at 20, so the frame run at clock 79 is its 60th move: 240 px
    // travelled, 80 px left.
    RunToClock(79);
    context.PressFrame(1); // 80 px away: Miss, -200
    // 100 - 200 would be -100; the score stops at 0 instead. The miss also ends the combo, while
    // the highest combo keeps the 1 from the first note.
    EXPECT_EQ(context.game.GetScore(), 0);
    EXPECT_EQ(context.game.GetJudgeCount(4), 1);
    EXPECT_EQ(context.game.GetCombo(), 0);
    EXPECT_EQ(context.game.GetMaxCombo(), 1);
    RunToClock(30 + 121); // the third note has left unjudged
    // After 121 moves, 484 px, the unpressed note still counts as live. The next frame's move
    // takes it to 488 px and off the field, and the misses then stand at two with the score still
    // 0.
    EXPECT_EQ(context.game.GetLiveNoteCount(), 1);
    context.Frame();
    EXPECT_EQ(context.game.GetLiveNoteCount(), 0);
    EXPECT_EQ(context.game.GetJudgeCount(4), 2);
    EXPECT_EQ(context.game.GetScore(), 0);
    EXPECT_TRUE(TextDrawn("SCORE 0"));
}

// Both notes share lane and spawn frame, so they lie on top of each other. A press that judged the
// whole lane would empty it at once; here the second note needs a press of its own.
TEST_F(SceneGameTest, TwinNotesAreJudgedOnePressAtATime) {
    context.AddSong(10.0);
    context.AddNote(0, 3, TapRed, 0, 4.0);
    context.AddNote(0, 3, TapGreen, 0, 4.0);
    context.StartPlay(0);
    RunToClock(1);
    EXPECT_EQ(context.game.GetLiveNoteCount(), 2);
    // The press frame at clock 79 is the 80th move, exactly on the edge. The second press comes
    // two frames later, on the 82nd move: 328 px, 8 px past and still index 0.
    RunToClock(79);
    context.PressFrame(3);
    EXPECT_EQ(context.game.GetJudgeCount(0), 1);
    EXPECT_EQ(context.game.GetLiveNoteCount(), 1);
    context.Frame();
    context.PressFrame(3); // 8 px past the edge
    EXPECT_EQ(context.game.GetJudgeCount(0), 2);
    EXPECT_EQ(context.game.GetLiveNoteCount(), 0);
}

TEST_F(SceneGameTest, PressFarFromAnyNoteOnlyPlaysTheTapSound) {
    context.AddSong(10.0);
    context.AddNote(0, 0, TapRed, 0, 4.0);
    context.StartPlay(0);
    // The press falls on the note's 21st move, 84 px along and 236 px from the edge. That is too
    // far to count even as a miss, so the note stays and no count changes.
    RunToClock(20);
    // Counted before the press, so the check is on the one start the press adds and not on a
    // total.
    const int chiBefore = context.Starts(context.data.seChi);
    context.PressFrame(0);
    EXPECT_EQ(context.Starts(context.data.seChi), chiBefore + 1);
    EXPECT_EQ(context.game.GetLiveNoteCount(), 1);
    for (int grade = 0; grade < 5; ++grade) {
        EXPECT_EQ(context.game.GetJudgeCount(grade), 0);
    }
}

TEST_F(SceneGameTest, EscapeDuringReadyPausesAndTheCountdownGoesOn) {
    context.AddSong(10.0);
    context.bgm = context.LoadMusic();
    context.game.SetLeadIn(0);
    context.game.Initialize();
    // 31 frames bring Opening to its end with Ready at clock 0; nine more put the clock at 9.
    context.Frames(31 + 9);
    ASSERT_EQ(context.game.GetPhase(), Ready);
    ASSERT_EQ(context.game.GetClock(), 9);
    context.Backend().SetKeyDown(KeyEscape, true);
    // The frame that asks for the pause does not step the clock, so the countdown goes on from 9
    // and loses nothing.
    context.Frame();
    context.Backend().SetKeyDown(KeyEscape, false);
    EXPECT_EQ(context.moves, (std::vector<SceneMove>{{'p', SceneIdPause}}));
    EXPECT_EQ(context.game.GetClock(), 9);
    context.Frame(); // back from the pause menu
    EXPECT_EQ(context.game.GetClock(), 10);
    EXPECT_EQ(context.game.GetPhase(), Ready);
}

TEST_F(SceneGameTest, MusicResumesWhereItStoppedAfterAPause) {
    context.AddSong(10.0);
    context.bgm = context.LoadMusic();
    context.StartPlay(0);
    context.Frames(30);
    context.Backend().SetKeyDown(KeyEscape, true);
    // The pausing frame halts the music as its last sound event. The next frame, standing for the
    // return from the menu, starts the same handle again.
    context.Frame();
    context.Backend().SetKeyDown(KeyEscape, false);
    EXPECT_EQ(context.Backend().SoundEvents().back().kind, SoundEvent::Kind::Halt);
    context.Frame();
    const SoundEvent& resumed = context.Backend().SoundEvents().back();
    EXPECT_EQ(resumed.kind, SoundEvent::Kind::Start);
    EXPECT_EQ(resumed.handle, context.bgm);
    // Zero here marks a start that carries on from the stopped position; a restart from the top
    // would put the music behind the notes.
    EXPECT_EQ(resumed.fromTop, 0);
}

// With EXTRAS the retry key held half a second starts a normal play afresh, with no scene in between.
TEST(SceneGameRetryTest, HoldingTheRetryKeyHalfASecondStartsTheSongAgainWithExtras) {
    for (const bool extras : {false, true}) {
        PlayTestContext play;
        play.data.settings.extras = extras;
        play.AddSong(10.0);
        play.bgm = play.LoadMusic();
        play.StartPlay(0);
        play.Frames(100);
        const int clock = play.game.GetClock();
        ASSERT_GT(clock, 60);
        play.Backend().SetKeyDown(KeyBackspace, true);
        // Half a second is 30 frames at 60 a second. After 29 the play must still run as usual,
        // and the 30th either restarts it or, without extras, is one more ordinary step.
        play.Frames(29);
        EXPECT_EQ(play.game.GetClock(), clock + 29) << extras << ": not yet half a second";
        play.Frame();
        play.Backend().SetKeyDown(KeyBackspace, false);
        EXPECT_EQ(play.game.GetClock(), extras ? 0 : clock + 30) << extras;
        EXPECT_EQ(play.game.GetPhase(), extras ? Opening : Playing) << extras;
        EXPECT_TRUE(play.moves.empty()) << extras << ": no pause menu, no loading screen";
        // With a restart the last sound event has to be the music's halt; without one the music
        // plays on and the last event is something else.
        EXPECT_EQ(play.Backend().SoundEvents().back().kind == SoundEvent::Kind::Halt, extras) << extras;
        // A restart passes through Opening and Ready again, 31 + 161 = 192 frames, so 200 frames
        // are enough to reach the music's second start.
        play.Frames(200);
        EXPECT_EQ(play.Starts(play.bgm), extras ? 2 : 1) << extras << ": the music from its start again";
    }
}

TEST_F(SceneGameTest, DemoPlaysEveryTapAndHoldPerfectly) {
    context.demo = 1;
    context.AddSong(20.0);
    // Mixes two tap types at speeds 4 to 9 with holds at speeds 3 to 8, so that perfect play does
    // not hang on one speed or one lane.
    for (int i = 0; i < 6; ++i) {
        context.AddNote(15 * i, i % 4, TapRed + 2 * (i % 2), 0, 4.0 + i);
        context.AddNote(40 * i + 200, i % 4, Hold, 10 + 5 * i, 3.0 + i);
    }
    // The fourth argument, 10 to 35 for the holds above, is 0 here: the shortest case, set beside
    // a tap with the same spawn frame in the next lane.
    context.AddNote(600, 2, Hold, 0, 4.0);
    context.AddNote(600, 3, TapGreen, 0, 4.0);
    context.StartPlay(0);
    // The last notes spawn at 600 and reach the edge 80 frames later, so by 800 all are judged: 6
    // taps, 6 holds and this pair make 14, at 1000 points each.
    RunToClock(800);
    EXPECT_EQ(context.game.GetJudgeCount(0), 14);
    EXPECT_EQ(context.game.GetMaxCombo(), 14);
    EXPECT_EQ(context.game.GetScore(), 14000);
}

TEST_F(SceneGameTest, ZLeavesTheDemoAtOnce) {
    context.demo = 1;
    context.AddSong(20.0);
    context.bgm = context.LoadMusic();
    context.StartPlay(0);
    context.Frames(10);
    context.Backend().SetKeyDown(KeyZ, true);
    context.Frame();
    // Order matters in this list: the move to the select scene is recorded before the one to
    // loading. The same frame also halts the music and puts the scene back to Opening at clock 0.
    EXPECT_EQ(context.moves, (std::vector<SceneMove>{{'r', SceneIdSelect}, {'p', SceneIdLoading}}));
    EXPECT_EQ(context.game.GetPhase(), Opening);
    EXPECT_EQ(context.game.GetClock(), 0);
    EXPECT_EQ(context.Backend().SoundEvents().back().kind, SoundEvent::Kind::Halt);
}

TEST_F(SceneGameTest, ComboShowsItsDigitsFromTheOnesLeftwardsWithPopsOnlyWhenItChanges) {
    struct Case {
        int combo;
        bool big;
        std::vector<std::pair<int, int>> digits; // digit, x
    };
    // The ones digit sits at x 368 and each further digit 32 px to its left, so 105 reads 5, 0, 1
    // at 368, 336, 304. The two cases also cover both image sets and both scales.
    const Case cases[] = {{7, false, {{7, 368}}}, {105, true, {{5, 368}, {0, 336}, {1, 304}}}};
    for (const Case& c : cases) {
        PlayTestContext play;
        play.demo = 1;
        play.AddSong(60.0);
        // Notes come every 3 frames with lanes by turn, so two notes in one lane are 12 frames
        // apart and the demo can judge them singly.
        for (int i = 0; i < c.combo; ++i) {
            play.AddNote(3 * i, i % 4, TapRed, 0, 4.0);
        }
        play.StartPlay(0);
        // Stops right after the frame that reached the wanted combo, as the pops are at full
        // strength only on that frame's draws. The last of 105 notes spawns at 312 and arrives
        // about 80 frames later, well inside the guard.
        for (int guard = 0; play.game.GetCombo() < c.combo && guard < 1000; ++guard) {
            play.Frame();
        }
        ASSERT_EQ(play.game.GetCombo(), c.combo);
        const std::int32_t* numbers = c.big ? play.data.imgNum2 : play.data.imgNum;
        const double scale = c.big ? 1.2 : 1.0;
        std::vector<std::pair<int, int>> drawn;
        int pops = 0;
        for (const DrawCall& d : play.Drawn()) {
            // The handle's place in the ten-image array is the digit it shows; a handle not found
            // there belongs to some other part of the screen.
            const auto* cell = std::find(numbers, numbers + 10, d.image);
            if (cell == numbers + 10) {
                continue;
            }
            // The digits themselves are rotated images and their pops are quads, so the kind tells
            // the two apart although they share handles.
            if (d.kind == DrawCall::Kind::ImageRotated) {
                EXPECT_EQ(d.y, 172.0);
                EXPECT_EQ(d.scale, scale);
                drawn.emplace_back(static_cast<int>(cell - numbers), static_cast<int>(d.x));
            } else if (d.kind == DrawCall::Kind::Quad && d.blendParam == 255) {
                ++pops; // registered while drawing, so shown once untouched
            }
        }
        EXPECT_EQ(drawn, c.digits) << "combo " << c.combo;
        EXPECT_EQ(pops, static_cast<int>(c.digits.size())) << "combo " << c.combo;
        const int label = c.big ? play.data.imgCombo2 : play.data.imgCombo;
        const std::vector<DrawCall> labels = Matching(play.Drawn(), label, DrawCall::Kind::ImageRotated);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0].x, 320.0);
        EXPECT_EQ(labels[0].y, 140.0);
        EXPECT_EQ(labels[0].scale, scale);
        const std::vector<DrawCall> labelEffects = Matching(play.Drawn(), label, DrawCall::Kind::Quad);
        // Only quads at 255 are counted, since label effects from earlier combo steps may still be
        // on screen at a lower value.
        EXPECT_EQ(std::count_if(labelEffects.begin(), labelEffects.end(),
                                [](const DrawCall& d) { return d.blendParam == 255; }),
                  1);

        play.Frame(); // unchanged combo: no new pops
        for (const DrawCall& d : play.Drawn()) {
            // Notes are drawn as quads at 255 too, so the four note images are left out; any other
            // quad at full strength would be a new pop.
            EXPECT_FALSE(d.kind == DrawCall::Kind::Quad && d.blendParam == 255 &&
                         d.image != play.data.imgNote[0] && d.image != play.data.imgNote[1] &&
                         d.image != play.data.imgNote[2] && d.image != play.data.imgNote[3]);
        }
    }
}

TEST_F(SceneGameTest, SixPerfectNotesFillTheWholeMeter) {
    context.demo = 1;
    context.AddSong(10.0);
    for (int i = 0; i < 6; ++i) {
        context.AddNote(5 * i, i % 4, TapRed, 0, 4.0);
    }
    context.StartPlay(0);
    // The last note spawns at 25 and meets the edge 80 frames later, so all six are judged long
    // before clock 200.
    RunToClock(200);
    ASSERT_EQ(context.game.GetScore(), 6000);
    // The expected pieces add up to 24 + 12 + 12 + 6 + 6 = 60, the meter at its fullest for a
    // score of 6000 out of six notes.
    const std::size_t perCell[5] = {24, 12, 12, 6, 6};
    for (int cell = 0; cell < 5; ++cell) {
        EXPECT_EQ(DrawsOf(context.data.imgMeter[cell], DrawCall::Kind::Image).size(), perCell[cell]);
    }
    const std::vector<DrawCall> top = DrawsOf(context.data.imgMeter[4], DrawCall::Kind::Image);
    // Draws keep their order, so the last piece of the last image is the top of the meter; the
    // flash boxes below must sit at the same y.
    EXPECT_EQ(top.back().y, 8.0);
    int flashBoxes = 0;
    for (const DrawCall& d : context.Drawn()) {
        if (d.kind == DrawCall::Kind::Rectangle && (d.color == 0xFFFFFF || d.color == 0xFF0000)) {
            EXPECT_EQ(d.y, 8.0);
            EXPECT_EQ(d.blendMode, BlendAlpha);
            ++flashBoxes;
        }
    }
    EXPECT_EQ(flashBoxes, 2);
    EXPECT_TRUE(TextDrawn("SCORE 6000"));
}

TEST_F(SceneGameTest, OverlaysFollowThePhaseClock) {
    context.demo = 1;
    context.AddSong(10.0);
    context.game.SetLeadIn(0);
    context.game.Initialize();
    context.Frame(); // Opening, drawn at clock 1: every row densest
    // The fade covers the screen with 15 rows of 20 tiles, and on the first frame all 300 use the
    // image at index 5.
    EXPECT_EQ(DrawsOf(context.data.imgFade[5], DrawCall::Kind::Image).size(), 15u * 20u);
    EXPECT_TRUE(TextDrawn("DEMO PLAY"));
    EXPECT_TRUE(TextDrawn("PRESS Z OR X"));
    // One frame has run already, so 30 more finish Opening's 31 and leave Ready at clock 0;
    // another 59 bring it to 59.
    context.Frames(30 + 59); // Ready, drawn at clock 59
    const std::vector<DrawCall> ready = DrawsOf(context.data.imgReady, DrawCall::Kind::ImageRotated);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].y, 339.0);
    EXPECT_EQ(ready[0].blendMode, BlendAlpha);
    // On the last frame of its fade the image is already at 255 or more but still drawn with
    // alpha; one frame later the blend mode is none.
    EXPECT_GE(ready[0].blendParam, 255);
    EXPECT_TRUE(DrawsOf(context.data.imgFade[5], DrawCall::Kind::Image).empty());
    context.Frame(); // clock 60: the demo texts hide for 60 frames
    EXPECT_FALSE(TextDrawn("DEMO PLAY"));
    ASSERT_EQ(DrawsOf(context.data.imgReady, DrawCall::Kind::ImageRotated).size(), 1u);
    EXPECT_EQ(DrawsOf(context.data.imgReady, DrawCall::Kind::ImageRotated)[0].blendMode, BlendNone);
    context.Frames(60);
    EXPECT_TRUE(TextDrawn("DEMO PLAY"));
    // The clock stands at 120 here. 40 + 1 frames complete Ready's 161, then 600 + 1 frames take
    // the 10 s song through to Closing.
    context.Frames(40 + 1 + 600 + 1); // through the song
    ASSERT_EQ(context.game.GetPhase(), Closing);
    EXPECT_EQ(DrawsOf(context.data.imgFade[0], DrawCall::Kind::Image).size(), 20u); // row 0 only
}

// The play says a hold's head was caught; the screen flashes the lane's judgement square for it.
TEST_F(SceneGameTest, HoldHeadCaughtFlashesTheLanesJudgementSquare) {
    context.AddSong(10.0);
    context.AddNote(0, 3, Hold, 30, 4.0);
    context.StartPlay(0);
    // Reads the latest frame whenever it is called. The quad's centre, taken from the corner
    // averages, must be at (480, 400), which keeps other draws of the same note image out of the
    // count.
    const auto flashes = [this] {
        const std::vector<DrawCall>& draws = context.Drawn();
        return std::count_if(draws.begin(), draws.end(), [this](const DrawCall& d) {
            return d.image == context.data.imgNote[3] && (d.cornerX[0] + d.cornerX[1]) / 2 == 480.0f &&
                   (d.cornerY[0] + d.cornerY[2]) / 2 == 400.0f;
        });
    };
    RunToClock(79); // the head's 80th move puts it on the edge
    EXPECT_EQ(flashes(), 0);
    // The key is left down after this frame, so the hold is under way when the counts are read and
    // no tail has been judged.
    context.Backend().SetKeyDown(KeyK, true);
    context.Frame();
    EXPECT_EQ(flashes(), 1);
    EXPECT_EQ(context.game.GetJudgeCount(PerfectIndex), 0) << "a hold is judged at its tail";
}

TEST_F(SceneGameTest, HeldLaneShowsItsCellAtTheJudgementSquare) {
    context.AddSong(10.0);
    context.StartPlay(0);
    context.Backend().SetKeyDown(KeyK, true);
    // Three frames with the key down show that the square stays while the lane is held, whereas
    // the tap sound belongs to the press alone.
    context.Frames(3);
    const std::vector<DrawCall> squares = DrawsOf(context.data.imgNote[3], DrawCall::Kind::Image);
    ASSERT_EQ(squares.size(), 1u);
    EXPECT_EQ(squares[0].x, 320.0);
    EXPECT_EQ(squares[0].y, 240.0);
    EXPECT_EQ(context.Starts(context.data.seChi), 1) << "one tap sound per press";
}

} // namespace

namespace {

// The play clock follows the music the player hears: the music's position minus the audio offset.
class SceneGameOffsetTest : public SceneGameTest, public testing::WithParamInterface<int> {
protected:
    void StartWithMusic(int offset) {
        // The offset, song and music are all set before StartPlay, so the clock follows the
        // shifted music from its first frame.
        context.data.settings.audioOffsetMs = offset;
        context.AddSong(10.0);
        context.bgm = context.LoadMusic();
        context.StartPlay(0);
    }
};

TEST_P(SceneGameOffsetTest, ClockKeepsWithinAFrameOfTheHeardMusic) {
    const int offset = GetParam();
    StartWithMusic(offset);
    for (int frame = 0; frame < 240; ++frame) {
        context.Frame();
        if (frame < 40) {
            continue; // a large offset takes its frames to settle
        }
        // A positive offset means the player hears the music later than its position says. With an
        // offset of 100, a position of 1000 ms is heard as 900 ms, which is where the clock should
        // be.
        const double heardMs = SoundPositionMs(context.bgm) - offset;
        EXPECT_LE(std::abs(context.game.GetClock() * MsPerFrame - heardMs), 2 * MsPerFrame)
            << "offset " << offset << ", play frame " << frame;
    }
}

// A stall stops the game with its sound device; then the frames catch up at once and leave the clock
// ahead of the music. Within a second the clock is back within a frame of what is heard.
TEST_P(SceneGameOffsetTest, AfterAStallTheClockIsBackWithTheHeardMusicWithinASecond) {
    const int offset = GetParam();
    StartWithMusic(offset);
    // Two seconds of play let even the 300 ms offset settle, so what is measured afterwards comes
    // from the stall alone.
    context.Frames(120);
    context.Backend().StallMs(150);
    // 150 ms is about nine frames. The clock gets one second, 60 frames, to recover, and must then
    // stay within one frame for the next two.
    context.Frames(60);
    for (int frame = 0; frame < 120; ++frame) {
        context.Frame();
        const double heardMs = SoundPositionMs(context.bgm) - offset;
        EXPECT_LE(std::abs(context.game.GetClock() * MsPerFrame - heardMs), MsPerFrame)
            << "offset " << offset << ", frame " << frame << " after the catch-up";
    }
}

// Runs both tests above with each value. Both signs matter, because one holds the clock back and
// the other hurries it; 20 ms is just over one frame, the smallest kind of correction.
INSTANTIATE_TEST_SUITE_P(Offsets, SceneGameOffsetTest, testing::Values(0, 100, -100, 300, -20, 20));

TEST(SceneGameTimingTest, AudioOffsetMovesTheNotesAgainstTheMusic) {
    const struct {
        int offset;
        int earliest;
        int latest; // play frame on which the note at spawn frame 60 appears
    } cases[] = {{0, 60, 60}, {100, 64, 67}, {-100, 53, 56}};
    // 100 ms is six frames, so the note is due near play frame 66 or 54 in place of 60. The ranges
    // leave room for corrections that are spread over several frames.
    for (const auto& c : cases) {
        PlayTestContext play;
        play.data.settings.audioOffsetMs = c.offset;
        play.AddSong(10.0);
        play.AddNote(60, 0, TapRed, 0, 4.0);
        play.bgm = play.LoadMusic();
        play.StartPlay(0);
        int frame = 0;
        while (play.game.GetLiveNoteCount() == 0 && frame < 100) {
            play.Frame();
            ++frame;
        }
        // `frame` has already been raised past the frame that showed the note, so one is taken off
        // to get that frame's number counted from 0.
        EXPECT_GE(frame - 1, c.earliest) << "offset " << c.offset;
        EXPECT_LE(frame - 1, c.latest) << "offset " << c.offset;
    }
}

TEST_F(SceneGameTest, AnOffsetNeverHoldsTheClockForMusicThatDoesNotPlay) {
    context.data.settings.audioOffsetMs = 200;
    context.AddSong(10.0);
    context.StartPlay(0); // no music: its position is -1
    // Taken as a real position, -1 less the 200 ms offset would be -201 ms heard, and the clock
    // would wait. It must step once a frame instead.
    context.Frames(100);
    EXPECT_EQ(context.game.GetClock(), 100);
}

TEST_F(SceneGameTest, HeldClockSpawnsEveryRecordOnce) {
    context.data.settings.audioOffsetMs = 150;
    context.AddSong(10.0);
    // Spawn frames 0, 3, up to 39 make 14 records. The 150 ms offset holds the clock for about
    // nine frames, so some clock values are seen by more than one frame; a spawn run again on such
    // a frame would push the count past 14.
    for (int spawn = 0; spawn < 40; spawn += 3) {
        context.AddNote(spawn, spawn % 4, TapRed, 0, 2.0); // slow: none leaves the field in this test
    }
    context.bgm = context.LoadMusic();
    context.StartPlay(0);
    RunToClock(45);
    EXPECT_EQ(context.game.GetLiveNoteCount(), 14);
    EXPECT_EQ(context.Starts(context.bgm), 1) << "the music's start is never run twice";
}

TEST(SceneGameTimingTest, FastOrSlowShowsUnderEveryJudgementButPerfect) {
    struct Case {
        int pressMove; // the note's moves when the press is judged; 80 puts it on the edge
        const char* shown;
        int fast;
        int slow;
    };
    // Speed 4: 73 moves leave 28 px (Great, early), 86 moves are 24 px past (Great, late).
    const Case cases[] = {{73, "FAST", 1, 0}, {86, "SLOW", 0, 1}, {79, nullptr, 0, 0}, {68, "FAST", 1, 0}};
    for (const Case& c : cases) {
        // FAST_SLOW and EXTRAS: shown only when both are on.
        for (const int settings : {0b11, 0b01, 0b10, 0b00}) {
            const bool setting = settings == 0b11;
            PlayTestContext play;
            play.data.settings.fastSlow = (settings & 1) != 0;
            play.data.settings.extras = (settings & 2) != 0;
            play.AddSong(10.0);
            play.AddNote(0, 0, TapRed, 0, 4.0);
            play.StartPlay(0);
            // The press frame makes a move as well, so one frame fewer is run before it.
            play.Frames(c.pressMove - 1);
            play.PressFrame(0);
            const auto drawn = [&](const char* text) {
                return std::any_of(play.Drawn().begin(), play.Drawn().end(), [&](const DrawCall& d) {
                    return d.kind == DrawCall::Kind::Text && d.text == text;
                });
            };
            EXPECT_EQ(drawn("FAST"), setting && c.shown != nullptr && std::string(c.shown) == "FAST")
                << c.pressMove;
            EXPECT_EQ(drawn("SLOW"), setting && c.shown != nullptr && std::string(c.shown) == "SLOW")
                << c.pressMove;
            EXPECT_EQ(play.game.GetOutcome().fast, c.fast) << "counted whatever is shown";
            EXPECT_EQ(play.game.GetOutcome().slow, c.slow);
            EXPECT_EQ(play.game.GetOutcome().hits, 1);
            // Distance past the edge divided by speed gives frames: 73 moves are (292 - 320) / 4 =
            // -7 frames, about -117 ms, and 86 moves are +6 frames, about 100 ms. Early presses
            // are negative.
            EXPECT_NEAR(play.game.GetOutcome().meanOffsetMs, (4.0 * c.pressMove - 320.0) / 4.0 * MsPerFrame,
                        1e-9);
        }
    }
}

// The play host with the desk on which the play scene records its replay.
class DeskPlayContext : public PlayTestContext {
public:
    ReplayDesk* GetReplayDesk() override { return &desk; }
    // Public so that a test can read the recording after a play, or hand over a replay to watch
    // before StartPlay.
    ReplayDesk desk;
};

// A key that went down 10 ms before the update that sees it: its hit error is the key's own in both
// modes, its grade only with KEY_TIMING, and the recorded press carries that time; the watched replay
// judges the same.
TEST(SceneGameTimingTest, KeyTimingJudgesAPressWhereItsNoteWasWhenTheKeyWentDown) {
    for (const bool keyTiming : {false, true}) {
        DeskPlayContext play;
        play.data.settings.keyTiming = keyTiming;
        play.AddSong(10.0);
        play.AddNote(0, 0, TapRed, 0, 8.0);
        play.StartPlay(0);
        // Speed 8: 43 moves are 24 px past the edge (Great); 10 ms earlier it was 19.2 px (Perfect).
        play.Frames(43 - 1);
        play.Backend().SetKeyDown(LaneKeys[0], true);
        // Time moves on after the key goes down and before the scene updates, so the press is 10
        // ms old when the frame sees it.
        play.Backend().AdvanceMs(10);
        play.Frame();
        play.Backend().SetKeyDown(LaneKeys[0], false);
        const PlayOutcome outcome = play.game.GetOutcome();
        EXPECT_EQ(outcome.counts[keyTiming ? PerfectIndex : GreatIndex], 1) << keyTiming;
        // 43 moves at speed 8 are 344 px, 24 px past the edge or 3 frames, 50 ms. Less the key's
        // 10 ms that leaves 40 ms late, whichever mode does the grading.
        EXPECT_NEAR(outcome.meanOffsetMs, 3 * MsPerFrame - 10.0, 1e-6) << keyTiming;
        const Replay& recorded = play.desk.Recording();
        ASSERT_EQ(recorded.presses.size(), 1U);
        // 42 frames ran before the press frame, so the clock read 42 there; the stored time is
        // that moment less the 10 ms.
        EXPECT_EQ(recorded.presses[0].songMs, std::lround(42 * PlayClockStepMs) - 10);

        DeskPlayContext watch;
        watch.data.settings.keyTiming = !keyTiming; // the replay's own mode holds
        watch.AddSong(10.0);
        watch.AddNote(0, 0, TapRed, 0, 8.0);
        Replay replay = recorded;
        replay.header.keyTiming = keyTiming;
        // The replay goes to the desk before the play starts. No key is touched in this second
        // play, so the judged press can come only from the recording.
        watch.desk.Watch(replay);
        watch.StartPlay(0);
        watch.Frames(43);
        EXPECT_EQ(watch.game.GetOutcome().counts[keyTiming ? PerfectIndex : GreatIndex], 1) << keyTiming;
        EXPECT_NEAR(watch.game.GetOutcome().meanOffsetMs, outcome.meanOffsetMs, 1e-9);
    }
}

// A lane on a controller is judged like a key, its presses taken its latency earlier, and the play
// pauses when that controller is unplugged.
TEST(SceneGamePadTest, AControllersLaneIsJudgedLikeAKeyAndUnpluggingItPauses) {
    // Has to come before the settings file, which is opened by a relative path and should land in
    // the temporary folder.
    TempGameFolder folder;
    std::FILE* file = std::fopen("devices.ini", "w");
    ASSERT_NE(file, nullptr);
    // The same device id stands in both sections and in AttachPad below; it ties lane 0 and the 20
    // ms latency to this one controller.
    std::fputs("[Devices]\nLANE_0=03000000790000001100000010010000 B5 Dance Mat\n"
               "[Latency]\n03000000790000001100000010010000=20\n",
               file);
    std::fclose(file);
    PlayTestContext play;
    play.Backend().AttachPad(3, "03000000790000001100000010010000", "Dance Mat");
    // Replaces the shared input object once the file is closed and the pad attached, so no
    // bindings or key states from an earlier test carry over.
    Input::GetInstance() = Input();
    play.AddSong(10.0);
    play.AddNote(0, 0, TapRed, 0, 4.0);
    play.AddNote(100, 0, TapRed, 0, 4.0);
    play.StartPlay(0);
    // The press frame is the note's 80th move, exactly on the edge, so the whole hit error comes
    // from the latency: 0 - 20 = -20 ms, still Perfect.
    play.Frames(80 - 1);
    play.Backend().SetPadControl(3, 5, true);
    play.Frame();
    play.Backend().SetPadControl(3, 5, false);
    EXPECT_EQ(play.game.GetJudgeCount(PerfectIndex), 1);
    EXPECT_NEAR(play.game.GetOutcome().meanOffsetMs, -20.0, 1e-9) << "on the edge, reported 20 ms late";
    EXPECT_TRUE(play.moves.empty());

    play.Backend().DetachPad(3);
    play.Frame();
    EXPECT_EQ(play.moves, (std::vector<SceneMove>{{'p', SceneIdPause}}));
    play.Frame(); // back from the pause menu: the lane is its key's again
    // The pad is still absent on this frame, yet no second pause is asked for; otherwise the
    // player could never get back into the play.
    EXPECT_EQ(play.moves.size(), 1U);
}

} // namespace
