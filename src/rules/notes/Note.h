#pragma once
#include "rules/Grades.h"

#include <cstdint>

// Chart kinds of a record.
enum NoteKind : int {
    TapRed = 0,
    Hold = 1,
    TapGreen = 2,
};

// What a lane did on one update: how many updates it has been down (0 up, 1 pressed on this one, 2
// or more held) and whether it came up on this one.
struct LaneAction {
    int held = 0;
    int released = 0;
};

// One note on the play field: a rectangle between the screen centre and its outer corner (x, y),
// which moves away from the centre by speed px per frame on both axes until its lane's screen edge.
class Note {
public:
    Note(int lane, double speed);
    virtual ~Note() = default;
    Note(const Note&) = delete;
    Note& operator=(const Note&) = delete;

    // Grade of this update's lane action; NoJudge when nothing happened.
    virtual int Judge(double distance, LaneAction action) = 0;
    virtual int IsOut() = 0;   // -1 once the note has left the play area unjudged
    virtual double Move() = 0; // one frame; the distance (px) from the judgement edge
    virtual int GetKind() const = 0;
    // A hold whose lane is down on it; never a tap.
    virtual bool IsHeld() const { return false; }
    int GetLane() const { return lane; }
    double GetX() const { return x; }
    double GetY() const { return y; }
    double GetSpeed() const { return speed; }
    int GetAlpha() const { return alpha; }
    // How far (px) what a judgement measures has gone past the edge: negative while it is still on
    // its way. The head of a tap or of a hold not yet held, the tail of a hold being held.
    virtual double EdgeOffset() const = 0;
    // EdgeOffset as it was `ms` before this frame (the note moves at an even pace between frames).
    double EdgeOffsetBefore(double ms) const;
    // The signed hit error of a judgement made now, in ms: negative early, positive late.
    double HitErrorMs() const;
    // How far a point on the x axis has gone past the lane's edge (negative before it).
    double PastEdge(double pointX) const;

protected:
    // Moves the outer corner one frame and fades it once it is 100 px past the edge.
    void MoveCorner();
    // abs(x) on the left lanes, abs(640 - x) on the right lanes.
    double HeadDistance() const;
    // The grade of a press at the given distance: Perfect up to 20 px ... Miss up to 90, then NoJudge.
    static int GradeByDistance(double distance);

    std::int32_t lane;
    double x;
    double y;
    double speed;
    std::int32_t alpha; // how opaque it is drawn; only decreases and may go below 0
};
