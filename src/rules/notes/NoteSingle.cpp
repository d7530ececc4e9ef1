#include "rules/notes/NoteSingle.h"

#include "core/Lane.h"

namespace {
constexpr double TapOutDistance = 160.0; // px past the edge at which an unjudged tap note is gone
}

NoteSingle::NoteSingle(int lane, double speed, int kind) : Note(lane, speed), kind(kind) {}

int NoteSingle::Judge(double distance, LaneAction action) {
    // Only a fresh press counts: a lane held since an earlier update never judges a tap.
    if (!IsLane(lane) || action.held != 1) {
        return NoJudge;
    }
    return GradeByDistance(distance);
}

int NoteSingle::IsOut() {
    return IsLane(lane) && PastEdge(x) > TapOutDistance ? -1 : 0;
}

double NoteSingle::Move() {
    MoveCorner();
    return HeadDistance();
}

double NoteSingle::EdgeOffset() const {
    return IsLane(lane) ? PastEdge(x) : 0.0;
}
