#pragma once
#include <cstdint>

class Context;

// Grade codes returned by Judge; a code is also the first of its two judge.png cells.
enum JudgeGrade : int {
    Perfect = 0,
    Great = 2,
    Good = 4,
    Bad = 6,
    Miss = 8,
    NoJudge = 9,
};

// Chart kinds of a record.
enum NoteKind : int {
    TapRed = 0,
    Hold = 1,
    TapGreen = 2,
};

// One note on the play field: a rectangle between the screen centre and its outer corner (x, y),
// which moves away from the centre by speed px per frame on both axes until its lane's screen edge.
class Note {
public:
    Note(Context* context, int lane, double speed);
    virtual ~Note() = default;
    Note(const Note&) = delete;
    Note& operator=(const Note&) = delete;

    virtual int
    Judge(double distance) = 0; // grade of this frame's lane action; NoJudge when nothing happened
    virtual int IsOut() = 0;    // -1 once the note has left the play area unjudged
    virtual double Move() = 0;  // one frame; the distance (px) from the judgement edge
    virtual void Draw() = 0;
    virtual int GetLane() { return lane; }
    virtual double GetX() { return x; }
    virtual double GetY() { return y; }
    virtual int GetKind() = 0;
    // How far (px) what a judgement measures has gone past the edge: negative while it is still on
    // its way. The head of a tap or of a hold not yet held, the tail of a hold being held.
    virtual double EdgeOffset() const = 0;
    // The signed hit error of a judgement made now, in ms: negative early, positive late.
    double HitErrorMs() const;
    // Practice modifiers: HIDDEN fades the note out before the edge, SUDDEN shows it only late.
    void SetVeil(bool hidden, bool sudden);

protected:
    // Moves the outer corner one frame and fades it once it is 100 px past the edge.
    void MoveCorner();
    // abs(x) on the left lanes, abs(640 - x) on the right lanes.
    double HeadDistance() const;
    // The lane's note cell stretched between (cornerX, cornerY) and the centre.
    void DrawLaneQuad(double cornerX, double cornerY) const;
    // How far a point on the x axis has gone past the lane's edge (negative before it).
    double PastEdge(double pointX) const;
    // `opacity` as the veil lets it show for a quad whose corner is at cornerX; unchanged without one.
    int Veiled(int opacity, double cornerX) const;
    bool IsVeiled() const { return veilHidden || veilSudden; }
    // The grade of a press at the given distance: Perfect up to 20 px ... Miss up to 90, then NoJudge.
    static int GradeByDistance(double distance);

    Context* context;
    std::int32_t lane;
    double x;
    double y;
    double speed;
    std::int32_t alpha; // blend parameter; only decreases and may go below 0
    bool veilHidden = false;
    bool veilSudden = false;
};
