#include "play/NoteSingle.h"

#include "core/Lane.h"
#include "input/Input.h"
#include "platform/platform.h"

namespace {
constexpr double OutDistance = 160.0; // px past the edge at which an unjudged tap note is gone
}

NoteSingle::NoteSingle(Context* context, int lane, double speed, int kind)
    : Note(context, lane, speed), kind(kind) {}

int NoteSingle::Judge(double distance) {
    // Only a fresh press counts: a lane held since an earlier frame never judges a tap.
    if (!IsLane(lane) || Input::GetInstance().GetLaneHeld(lane) != 1) {
        return NoJudge;
    }
    return GradeByDistance(distance);
}

int NoteSingle::IsOut() {
    return IsLane(lane) && PastEdge(x) > OutDistance ? -1 : 0;
}

double NoteSingle::Move() {
    MoveCorner();
    return HeadDistance();
}

double NoteSingle::EdgeOffset() const {
    return IsLane(lane) ? PastEdge(x) : 0.0;
}

void NoteSingle::Draw() {
    SetBlendMode(BlendAlpha, Veiled(alpha, x));
    if (kind == TapRed) {
        SetDrawBrightness(255, 60, 60);
    } else if (kind == TapGreen) {
        SetDrawBrightness(60, 255, 60);
    }
    DrawLaneQuad(x, y);
    SetDrawBrightness(255, 255, 255);
    SetBlendMode(BlendNone, 0);
}
