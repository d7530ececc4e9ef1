#include "rules/notes/NoteLong.h"

#include "core/Lane.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double HeadWindow = 50.0;     // px either side of the edge in which a press starts the hold
constexpr double HeadFailWindow = 90.0; // a press closer than this but outside the head window fails
constexpr double HeldTooLong = 80.0;    // px the tail may pass the edge while the lane stays down
constexpr double OutDistance = 310.0;   // px past the edge at which the tail leaves the play area
} // namespace

NoteLong::NoteLong(int lane, double speed, int holdLength)
    : Note(lane, speed), holdLength(holdLength), holdState(Waiting), framesAlive(0) {}

double NoteLong::TailOffset() const {
    return std::max(holdLength, 0) * speed;
}

double NoteLong::TailX() const {
    return IsLeftLane(lane) ? x + TailOffset() : x - TailOffset();
}

double NoteLong::Move() {
    MoveCorner();
    framesAlive += 1;
    if (!IsLane(lane)) {
        return 0.0;
    }
    switch (holdState) {
    case Waiting:
        return HeadDistance();
    case Holding:
        return std::abs(PastEdge(TailX()));
    default:
        return 0.0; // a failed hold stays its lane's nearest note until it leaves
    }
}

double NoteLong::EdgeOffset() const {
    if (!IsLane(lane)) {
        return 0.0;
    }
    return holdState == Holding ? PastEdge(TailX()) : PastEdge(x);
}

int NoteLong::IsOut() {
    return IsLane(lane) && PastEdge(TailX()) > OutDistance ? -1 : 0;
}

int NoteLong::Judge(double distance, LaneAction action) {
    if (!IsLane(lane)) {
        return NoJudge;
    }
    if (action.held == 1 && holdState == Waiting) {
        if (distance <= HeadWindow) {
            holdState = Holding;
            return NoJudge;
        }
        if (PastEdge(x) > 0.0 || distance <= HeadFailWindow) {
            holdState = Failed;
            return NoJudge;
        }
    }
    if (action.released == 1 && holdState == Holding) {
        const int grade = GradeByDistance(distance);
        return grade == NoJudge ? Miss : grade;
    }
    if (action.held > 0 && holdState != Failed && PastEdge(TailX()) > HeldTooLong) {
        return Miss;
    }
    return NoJudge;
}
