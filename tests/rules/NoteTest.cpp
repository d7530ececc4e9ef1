/*
 * Steps tap and hold notes through simulated key input and checks their distances, grades, removal
 * and drawing against worked numbers. Each step samples the key, moves the note and then judges
 * it. Drawings are read back as the headless backend's list of calls, closed by one extra
 * rectangle that exposes the drawing state left behind. Holds are also compared frame by frame
 * with a plain reference drawing. At speed 4 a note takes 80 moves to cover the 320 px from centre
 * to edge, which many frame numbers below build on.
 */
#include "PlayTestContext.h"

#include "rules/notes/NoteLong.h"
#include "rules/notes/NoteSingle.h"
#include "scenes/game/NotePainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Draws a lane's quad with the painter's own helper, for the reference drawing below.
struct QuadProbe {
    Context* context;
    int lane;
    void DrawLaneQuad(double x, double y) const {
        NotePainter::DrawLaneQuad(lane, x, y, context->GetData()->imgNote[lane]);
    }
};

// A hold drawn by the plain rule: every body copy sets its blend, whether it is drawn or not, and
// head, tail or judgement square take the blend the last copy left.
void DrawHoldByTheRule(Context* context, int lane, double speed, int holdLength, int framesAlive, double x,
                       double y, int alpha, int state) {
    const QuadProbe quad{context, lane};
    if (state == Failed) {
        SetDrawBrightness(60, 60, 60);
    } else {
        SetDrawBrightness(255, 255, 60);
    }
    // The body grows by one copy per frame until it has its full length, so a hold of 30 that is
    // 10 frames old has 10 copies and its tail is still at the centre.
    const int n = std::min(framesAlive, holdLength);
    const bool left = lane == 0 || lane == 2;
    // Steps run against the direction of travel: lanes 0 and 2 move left, so their later copies
    // lie to the right, and lanes 0 and 1 move up, so theirs lie lower.
    const double stepX = left ? speed : -speed;
    const double stepY = lane < 2 ? speed : -speed;
    float tailX = 0.0f;
    float tailY = 0.0f;
    for (int i = 0; i < n; ++i) {
        // Copy i is i frames behind the head and has faded i times less, hence 10 more alpha per
        // copy up to the cap of 255. The blend is set before the edge check below, so a hidden
        // copy still passes its blend on.
        SetBlendMode(BlendAlpha, std::min(alpha + 10 * i, 255));
        // The position is stored before a copy can be skipped, so after the loop it is that of the
        // last copy, which is where the tail is drawn.
        tailX = static_cast<float>(x + stepX * i);
        tailY = static_cast<float>(y + stepY * i);
        const bool pastEdge = left ? tailX < 0.0f : tailX > 640.0f;
        if (state == Holding && pastEdge) {
            continue;
        }
        quad.DrawLaneQuad(tailX, tailY);
    }
    // A failed hold is only its grey body. A waiting one adds head and tail in full brightness,
    // while a held one swaps the head for the square at the judging corner.
    if (state != Failed) {
        SetDrawBrightness(255, 255, 255);
        if (state == Waiting) {
            quad.DrawLaneQuad(x, y);
            quad.DrawLaneQuad(tailX, tailY);
        } else {
            quad.DrawLaneQuad(tailX, tailY);
            DrawImage(left ? 0 : 320, lane < 2 ? -80 : 240, context->GetData()->imgNote[lane], 1);
        }
    }
    SetDrawBrightness(255, 255, 255);
    SetBlendMode(BlendNone, 0);
}

// What reaches the screen: a copy under alpha blending at 0 leaves no pixel.
std::vector<DrawCall> Visible(const std::vector<DrawCall>& calls) {
    std::vector<DrawCall> visible;
    for (const DrawCall& call : calls) {
        // Alpha can fall below zero on a long faded hold, so the test is for more than 0 and not
        // for different from 0. Calls with another blend mode stay in, which keeps the closing
        // rectangle in the comparison.
        if (call.blendMode != BlendAlpha || call.blendParam > 0) {
            visible.push_back(call);
        }
    }
    return visible;
}

void ExpectSameDraws(const std::vector<DrawCall>& allDrawn, const std::vector<DrawCall>& allByRule,
                     const std::string& at) {
    const std::vector<DrawCall> drawn = Visible(allDrawn);
    const std::vector<DrawCall> rule = Visible(allByRule);
    // Equal sizes are needed before indexing both lists together. A failed ASSERT only leaves this
    // helper, so the caller has to check for failure itself.
    ASSERT_EQ(drawn.size(), rule.size()) << at;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const DrawCall& a = drawn[i];
        const DrawCall& b = rule[i];
        EXPECT_TRUE(a.kind == b.kind && a.image == b.image && a.blendMode == b.blendMode &&
                    a.blendParam == b.blendParam && a.brightR == b.brightR && a.brightG == b.brightG &&
                    a.brightB == b.brightB && std::equal(a.cornerX, a.cornerX + 4, b.cornerX) &&
                    std::equal(a.cornerY, a.cornerY + 4, b.cornerY))
            << at << ", call " << i << ": blend " << a.blendParam << " against " << b.blendParam;
    }
}

// What the lane's key did on this update, as the play reads it.
LaneAction ActionOf(const Note& note) {
    Input& input = Input::GetInstance();
    return {input.GetLaneHeld(note.GetLane()), input.GetLaneReleased(note.GetLane())};
}

// Holds the context and the distance from the latest step. Step looks its key up in LaneKeys by
// lane, so it is only for notes on lanes 0 to 3; other notes have to be moved and judged directly.
class NoteTest : public testing::Test {
protected:
    // One play frame for a single note: input sampled, the note moved, then judged.
    int Step(Note& note, bool laneDown) {
        context.Backend().SetKeyDown(LaneKeys[note.GetLane()], laneDown);
        Input::GetInstance().Update();
        lastDistance = note.Move();
        return note.Judge(lastDistance, ActionOf(note));
    }
    // Steps with the lane down exactly on the given frames; returns the grade of the last frame.
    int Run(Note& note, int frames, int downFrom = 0, int downTo = -1) {
        // Frames count from 1 at each call, not from the note's spawn, so a second Run on the same
        // note starts again at 1. The default range is empty and leaves the lane up. A grade
        // before the last frame is reported as a failure, so a caller only has to check the
        // returned one.
        int grade = NoJudge;
        for (int frame = 1; frame <= frames; ++frame) {
            grade = Step(note, frame >= downFrom && frame <= downTo);
            if (frame < frames && grade != NoJudge) {
                ADD_FAILURE() << "judged " << grade << " early, on frame " << frame;
            }
        }
        return grade;
    }
    std::vector<DrawCall> DrawOf(Note& note) {
        // Clearing first leaves only this note's calls in the list. The result is returned by
        // value, so it outlives the next clear.
        ClearScreen();
        NotePainter(context.data.imgNote, false, false).Draw(note);
        DrawRectangle(0, 0, 1, 1, 0, 1); // shows the state the note left behind
        return context.Backend().Draws();
    }

    PlayTestContext context;
    double lastDistance = 0.0;
};

TEST_F(NoteTest, TapWindowsHaveInclusiveUpperBounds) {
    struct Case {
        double distance;
        int grade;
    };
    const Case cases[] = {{0.0, Perfect}, {20.0, Perfect}, {20.5, Great},   {30.0, Great},
                          {30.5, Good},   {50.0, Good},    {50.5, Bad},     {70.0, Bad},
                          {70.5, Miss},   {90.0, Miss},    {90.5, NoJudge}, {300.0, NoJudge}};
    for (int lane = 0; lane < LaneCount; ++lane) {
        NoteSingle note(lane, 4.0, TapRed);
        // One input update serves all the distances of a lane: the press stays fresh, whereas a
        // second update would turn it into a held key that judges no tap.
        context.Backend().SetKeyDown(LaneKeys[lane], true);
        Input::GetInstance().Update();
        for (const Case& c : cases) {
            EXPECT_EQ(note.Judge(c.distance, ActionOf(note)), c.grade)
                << "lane " << lane << " distance " << c.distance;
        }
        context.Backend().SetKeyDown(LaneKeys[lane], false);
        Input::GetInstance().Update();
    }
}

TEST_F(NoteTest, LaneHeldSinceAnEarlierFrameNeverJudgesATap) {
    NoteSingle note(2, 4.0, TapGreen);
    for (int heldFrames = 1; heldFrames <= 3; ++heldFrames) {
        context.Backend().SetKeyDown(KeyD, true);
        Input::GetInstance().Update();
        // Only the first update after the key goes down counts as a press; neither holding on nor
        // the release below judges the tap.
        EXPECT_EQ(note.Judge(0.0, ActionOf(note)), heldFrames == 1 ? Perfect : NoJudge)
            << "held " << heldFrames;
    }
    context.Backend().SetKeyDown(KeyD, false);
    Input::GetInstance().Update();
    EXPECT_EQ(note.Judge(0.0, ActionOf(note)), NoJudge);
}

TEST_F(NoteTest, TapAtSpeedFourReachesTheEdgeAfterEightyMovesOnEveryLane) {
    for (int lane = 0; lane < LaneCount; ++lane) {
        NoteSingle note(lane, 4.0, TapRed);
        EXPECT_EQ(Run(note, 80, 80, 80), Perfect) << "lane " << lane;
        EXPECT_EQ(lastDistance, 0.0);
        // Both axes move 320 px from the centre at (320, 240), so when x meets the edge y is
        // already 80 px outside the screen. The distance of 0 is therefore measured along x.
        EXPECT_EQ(note.GetX(), lane % 2 == 0 ? 0.0 : 640.0);
        EXPECT_EQ(note.GetY(), lane < 2 ? -80.0 : 560.0);
    }
}

TEST_F(NoteTest, FadeStartsPastOneHundredAndRemovalPastOneHundredSixtyPixels) {
    struct Case {
        int lane;
        double speed;
        int moves;
        int alpha;
        int out;
    };
    // Both limits are exclusive. Speed 0.5 is there to land just half a pixel past 100, where the
    // first 10 of alpha is lost. From move 106 at speed 4 each move takes another 10: 15 of them
    // leave 255 - 150 = 105 at exactly 160 px, which is still not out.
    const Case cases[] = {
        {0, 4.0, 105, 255, 0}, // x = -100
        {0, 0.5, 841, 245, 0}, // x = -100.5
        {0, 4.0, 120, 105, 0}, // x = -160, faded 15 times
        {0, 4.0, 121, 95, -1}, // x = -164
        {3, 4.0, 105, 255, 0}, // x = 740
        {3, 4.0, 106, 245, 0}, // x = 744
        {1, 4.0, 120, 105, 0}, // x = 800
        {1, 4.0, 121, 95, -1}, // x = 804
    };
    for (const Case& c : cases) {
        NoteSingle note(c.lane, c.speed, TapRed);
        for (int i = 0; i < c.moves; ++i) {
            note.Move();
        }
        EXPECT_EQ(note.IsOut(), c.out) << "lane " << c.lane << " moves " << c.moves;
        const std::vector<DrawCall> draws = DrawOf(note);
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].blendMode, BlendAlpha);
        EXPECT_EQ(draws[0].blendParam, c.alpha) << "lane " << c.lane << " moves " << c.moves;
    }
}

TEST_F(NoteTest, TapDrawsItsTintedCellBetweenCornerAndCentreThenResetsTheState) {
    struct Case {
        int lane;
        int kind;
        int r, g, b;
        float xs[4];
        float ys[4];
    };
    // After 10 moves at speed 4 the outer corner is 40 px from the centre on both axes.
    const Case cases[] = {
        {0, TapRed, 255, 60, 60, {280, 320, 320, 280}, {200, 200, 240, 240}},
        {1, TapGreen, 60, 255, 60, {320, 360, 360, 320}, {200, 200, 240, 240}},
        {2, TapRed, 255, 60, 60, {280, 320, 320, 280}, {240, 240, 280, 280}},
        {3, TapGreen, 60, 255, 60, {320, 360, 360, 320}, {240, 240, 280, 280}},
    };
    for (const Case& c : cases) {
        NoteSingle note(c.lane, 4.0, c.kind);
        for (int i = 0; i < 10; ++i) {
            note.Move();
        }
        const std::vector<DrawCall> draws = DrawOf(note);
        ASSERT_EQ(draws.size(), 2u);
        const DrawCall& quad = draws[0];
        EXPECT_EQ(quad.kind, DrawCall::Kind::Quad);
        EXPECT_EQ(quad.image, context.data.imgNote[c.lane]);
        EXPECT_EQ(quad.transparent, 1);
        EXPECT_EQ(quad.brightR, c.r);
        EXPECT_EQ(quad.brightG, c.g);
        EXPECT_EQ(quad.brightB, c.b);
        for (int corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(quad.cornerX[corner], c.xs[corner]) << "lane " << c.lane << " corner " << corner;
            EXPECT_EQ(quad.cornerY[corner], c.ys[corner]) << "lane " << c.lane << " corner " << corner;
        }
        EXPECT_EQ(draws[1].brightR, 255);
        EXPECT_EQ(draws[1].brightG, 255);
        EXPECT_EQ(draws[1].brightB, 255);
        EXPECT_EQ(draws[1].blendMode, BlendNone);
    }
}

TEST_F(NoteTest, NotesOutsideTheFourLanesStayPutAndDrawNothing) {
    NoteSingle tap(5, 4.0, TapRed);
    NoteLong hold(-1, 4.0, 30);
    // The casts give both elements one type, which the braced list needs for the loop to deduce
    // it.
    for (Note* note : {static_cast<Note*>(&tap), static_cast<Note*>(&hold)}) {
        for (int i = 0; i < 300; ++i) {
            EXPECT_EQ(note->Move(), 0.0);
        }
        EXPECT_EQ(note->IsOut(), 0);
        EXPECT_EQ(note->Judge(0.0, ActionOf(*note)), NoJudge);
        const std::vector<DrawCall> draws = DrawOf(*note);
        // The single call is the closing rectangle, so the note itself drew nothing and left the
        // state at its defaults.
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].blendMode, BlendNone);
        EXPECT_EQ(draws[0].brightG, 255);
    }
}

TEST_F(NoteTest, HoldPressedAtTheHeadAndReleasedAtTheTailIsPerfect) {
    NoteLong note(0, 4.0, 30);
    EXPECT_EQ(Run(note, 79), NoJudge);
    EXPECT_EQ(Step(note, true), NoJudge); // head at distance 0: the hold starts
    EXPECT_EQ(lastDistance, 0.0);
    // The tail is 30 x 4 = 120 px behind the head. These 29 held steps leave it 4 px short, and
    // the step after the loop brings it to the edge.
    for (int frame = 1; frame < 30; ++frame) {
        EXPECT_EQ(Step(note, true), NoJudge);
    }
    EXPECT_EQ(Step(note, false), Perfect); // 30 frames later the tail is at the edge
    EXPECT_EQ(lastDistance, 0.0);
}

TEST_F(NoteTest, HeadPressHoldsTheNoteUntilItsTail) {
    NoteLong note(3, 4.0, 30);
    EXPECT_FALSE(note.IsHeld());
    Run(note, 80, 80, 80);
    EXPECT_TRUE(note.IsHeld());
    EXPECT_EQ(note.GetHoldState(), Holding);
}

TEST_F(NoteTest, ReleasingLongBeforeTheTailIsAMiss) {
    NoteLong note(1, 4.0, 60);
    EXPECT_EQ(Run(note, 99, 80, 99), NoJudge);
    // The tail would arrive on frame 140, so a release on frame 100 is 40 x 4 = 160 px early. A
    // tap at that distance would get no grade, but letting go of a running hold is graded at once.
    EXPECT_EQ(Step(note, false), Miss); // 40 frames before the tail arrives
    EXPECT_EQ(lastDistance, 160.0);
}

TEST_F(NoteTest, HeadPressSixtyPixelsEarlyOrLateFailsTheHold) {
    // Frame 65 has covered 260 px and frame 95 has covered 380, each 60 px from the edge. That is
    // too far to start the hold but near enough to spoil it, and no grade is given on the press.
    for (int pressFrame : {65, 95}) {
        NoteLong note(0, 4.0, 30);
        EXPECT_EQ(Run(note, pressFrame, pressFrame, pressFrame), NoJudge);
        EXPECT_EQ(lastDistance, 60.0);
        EXPECT_EQ(Step(note, false), NoJudge);
        EXPECT_EQ(lastDistance, 0.0) << "a failed hold blocks its lane";
        const std::vector<DrawCall> draws = DrawOf(note);
        // The bound leaves out the last call, the rectangle, which is drawn after the brightness
        // has been reset.
        for (std::size_t i = 0; i + 1 < draws.size(); ++i) {
            EXPECT_EQ(draws[i].brightR, 60);
            EXPECT_EQ(draws[i].brightB, 60);
        }
        // Grey until the tail is more than 310 px past the edge: x < -430.
        int frame = pressFrame + 1;
        // Presses every third frame show that a failed hold never gets a grade later. The head is
        // at 320 - 4 x 187 = -428 on frame 187 and at -432 on frame 188, the first one past the
        // limit.
        while (note.IsOut() == 0) {
            EXPECT_EQ(Step(note, frame % 3 == 0), NoJudge) << "frame " << frame;
            ++frame;
        }
        EXPECT_EQ(frame, 188) << "press at " << pressFrame;
    }
}

TEST_F(NoteTest, PressTooEarlyIsIgnoredAndALaterPressStillStartsTheHold) {
    NoteLong note(2, 4.0, 30);
    EXPECT_EQ(Run(note, 55, 55, 55), NoJudge); // 100 px early
    EXPECT_EQ(Step(note, false), NoJudge);
    EXPECT_EQ(lastDistance, 96.0) << "still waiting: the head distance";
    // These frames follow the 56 already run, so the press falls on frame 70. One step later the
    // head is 36 px short and the tail 36 + 120 = 156 px, which shows the switch to the tail.
    EXPECT_EQ(Run(note, 14, 14, 14), NoJudge); // frame 70: 40 px early
    EXPECT_EQ(Step(note, true), NoJudge);
    EXPECT_EQ(lastDistance, 156.0) << "holding: the tail distance";
}

TEST_F(NoteTest, LaneKeptDownWithoutAFreshPressMissesOnceTheTailIsEightyPixelsPast) {
    NoteLong note(0, 4.0, 30);
    // The only fresh press is on frame 1, when the head is still 316 px away, so the hold never
    // starts. After 130 moves the head is 200 px past the edge and the tail 200 - 120 = 80, which
    // is not yet over the limit.
    EXPECT_EQ(Run(note, 130, 1, 130), NoJudge); // tail exactly 80 px past
    EXPECT_EQ(Step(note, true), Miss);
}

TEST_F(NoteTest, HoldOfLengthZeroHasItsTailOnItsHead) {
    for (int length : {0, -5}) {
        // A negative length has to behave like zero, with no body copies and head and tail in the
        // same place.
        NoteLong note(1, 4.0, length);
        EXPECT_EQ(Run(note, 80, 80, 80), NoJudge);
        const std::vector<DrawCall> holding = DrawOf(note);
        ASSERT_EQ(holding.size(), 3u); // tail quad, judgement square, probe
        EXPECT_EQ(holding[0].cornerX[1], 640.0f);
        EXPECT_EQ(holding[1].kind, DrawCall::Kind::Image);
        // One step after the press the shared point is 4 px past the edge, well within the 20 px
        // for Perfect.
        EXPECT_EQ(Step(note, false), Perfect);
        EXPECT_EQ(lastDistance, 4.0);

        NoteLong waiting(1, 4.0, length);
        Run(waiting, 10);
        const std::vector<DrawCall> draws = DrawOf(waiting);
        ASSERT_EQ(draws.size(), 3u); // head quad, tail quad, probe
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(draws[i].cornerX[1], 360.0f);
            EXPECT_EQ(draws[i].cornerY[1], 200.0f);
            // With no body copy to set the blend, head and tail must still come out under alpha
            // blending at full strength.
            EXPECT_EQ(draws[i].blendMode, BlendAlpha);
            EXPECT_EQ(draws[i].blendParam, 255);
        }
    }
}

TEST_F(NoteTest, WaitingHoldDrawsYellowBodyCopiesThenHeadAndTail) {
    NoteLong note(0, 4.0, 30);
    Run(note, 10);
    const std::vector<DrawCall> draws = DrawOf(note);
    // Ten frames after the spawn only 10 of the 30 copies exist; the other calls are head, tail
    // and the closing rectangle.
    ASSERT_EQ(draws.size(), 10u + 2u + 1u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(draws[i].brightB, 60);
        EXPECT_EQ(draws[i].cornerX[0], 280.0f + 4 * i) << "copy " << i;
    }
    EXPECT_EQ(draws[10].cornerX[0], 280.0f); // head
    EXPECT_EQ(draws[11].cornerX[0], 316.0f); // tail: the last copy
    EXPECT_EQ(draws[11].brightB, 255);
}

TEST_F(NoteTest, HeldHoldHidesTheBodyPastTheEdgeAndShowsTheJudgementSquare) {
    NoteLong note(0, 4.0, 30);
    Run(note, 90, 80, 90); // x = -40 while holding
    const std::vector<DrawCall> draws = DrawOf(note);
    // Copy i is at x = -40 + 4i, so copies 0 to 9 are hidden and copy 10, exactly on the edge at
    // 0, is still drawn.
    ASSERT_EQ(draws.size(), 20u + 2u + 1u); // copies 10..29 are inside the screen
    EXPECT_EQ(draws[0].cornerX[0], 0.0f);
    EXPECT_EQ(draws[20].cornerX[0], 76.0f); // tail quad at copy 29
    EXPECT_EQ(draws[20].cornerY[0], -4.0f);
    EXPECT_EQ(draws[21].kind, DrawCall::Kind::Image);
    EXPECT_EQ(draws[21].x, 0.0);
    EXPECT_EQ(draws[21].y, -80.0);
    EXPECT_EQ(draws[21].image, context.data.imgNote[0]);
    EXPECT_EQ(draws[22].blendMode, BlendNone);
}

TEST_F(NoteTest, BodyCopiesFurtherBackStayOpaqueLongerWhileTheFrontFades) {
    NoteLong note(1, 4.0, 30);
    Run(note, 110); // head at x = 760: faded 5 times
    const std::vector<DrawCall> draws = DrawOf(note);
    ASSERT_EQ(draws.size(), 30u + 2u + 1u);
    for (int i = 0; i < 30; ++i) {
        // Copy 0 has 255 - 5 x 10 = 205, copy 4 has 245, and from copy 5 on the cap of 255 holds.
        EXPECT_EQ(draws[i].blendParam, std::min(205 + 10 * i, 255)) << "copy " << i;
    }
}

// Over a hold's whole life in each state, what it draws equals the loop over every body copy: the
// copies it skips as invisible change nothing on screen, not even the blend of head and tail.
TEST_F(NoteTest, HoldDrawsWhatTheFullLoopOverItsBodyDraws) {
    struct Case {
        const char* name;
        int pressFrame; // 0: never pressed
        int releaseFrame;
    };
    const Case cases[] = {
        {"never pressed", 0, 0}, {"pressed 60 px early", 65, 66}, {"held past its tail", 80, 1000}};
    for (const Case& c : cases) {
        for (int lane = 0; lane < 4; ++lane) {
            // Speed 4 divides the 320 px evenly and puts copies exactly on the edge; speed 7 does
            // not, so copies step over it.
            for (const double speed : {4.0, 7.0}) {
                NoteLong note(lane, speed, 30);
                const bool left = lane == 0 || lane == 2;
                int alpha = 255;
                int state = Waiting;
                for (int frame = 1; note.IsOut() == 0; ++frame) {
                    const bool down = c.pressFrame > 0 && frame >= c.pressFrame && frame < c.releaseFrame;
                    const int grade = Step(note, down);
                    if (grade != NoJudge) {
                        break; // the scene deletes a graded hold
                    }
                    if (frame == c.pressFrame) {
                        // The test keeps its own idea of the state, so the reference does not
                        // depend on the note's. At speed 4 the press on frame 65 is 60 px away and
                        // fails, while the one on frame 80 is at distance 0 and holds.
                        state = lastDistance <= 50.0 ? Holding : Failed;
                    }
                    const double x = note.GetX();
                    if ((left ? -x : x - 640.0) > 100.0) {
                        // Alpha is not stopped at zero, because the reference adds 10 per copy to
                        // it: at -5 the copy behind the head gets 5, but a value stopped at 0
                        // would give it 10.
                        alpha -= 10;
                    }
                    const std::vector<DrawCall> drawn = DrawOf(note);
                    ClearScreen();
                    DrawHoldByTheRule(&context, lane, speed, 30, frame, x, note.GetY(), alpha, state);
                    // The same closing rectangle as in DrawOf, so that both lists also compare the
                    // state left after drawing.
                    DrawRectangle(0, 0, 1, 1, 0, 1);
                    const std::vector<DrawCall> rule = context.Backend().Draws();
                    ExpectSameDraws(drawn, rule,
                                    std::string(c.name) + ", lane " + std::to_string(lane) + ", speed " +
                                        std::to_string(speed) + ", frame " + std::to_string(frame));
                    // Stops at the first differing frame, since the helper's ASSERT does not end
                    // this test and every later frame could repeat the message.
                    if (HasFailure()) {
                        return;
                    }
                }
            }
        }
    }
}

} // namespace
