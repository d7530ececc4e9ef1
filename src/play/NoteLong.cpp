#include "play/NoteLong.h"

#include "core/Context.h"
#include "core/Lane.h"
#include "effects/EffectAnim.h"
#include "effects/EffectRegister.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double HeadWindow = 50.0;     // px either side of the edge in which a press starts the hold
constexpr double HeadFailWindow = 90.0; // a press closer than this but outside the head window fails
constexpr double HeldTooLong = 80.0;    // px the tail may pass the edge while the lane stays down
constexpr double OutDistance = 310.0;   // px past the edge at which the tail leaves the play area
constexpr int BodyAlphaStep = 10;       // each body copy further back is this much more opaque
constexpr int FlashFrames = 20;
} // namespace

NoteLong::NoteLong(Context* context, int lane, double speed, int holdLength)
    : Note(context, lane, speed), holdLength(holdLength), holdState(Waiting), framesAlive(0), kind(Hold) {}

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

int NoteLong::Judge(double distance) {
    if (!IsLane(lane)) {
        return NoJudge;
    }
    Input& input = Input::GetInstance();
    const int held = input.GetLaneHeld(lane);
    if (held == 1 && holdState == Waiting) {
        if (distance <= HeadWindow) {
            holdState = Holding;
            Data* data = context->GetData();
            context->GetEffectRegister()->RegisterEffect(new EffectAnim(LaneJudgeX(lane), LaneJudgeY(lane),
                                                                        FlashFrames, &data->imgNote[lane], 1,
                                                                        1.0, 1.0, 1.2, 1.2));
            return NoJudge;
        }
        if (PastEdge(x) > 0.0 || distance <= HeadFailWindow) {
            holdState = Failed;
            return NoJudge;
        }
    }
    if (input.GetLaneReleased(lane) == 1 && holdState == Holding) {
        const int grade = GradeByDistance(distance);
        return grade == NoJudge ? Miss : grade;
    }
    if (held > 0 && holdState != Failed && PastEdge(TailX()) > HeldTooLong) {
        return Miss;
    }
    return NoJudge;
}

// Body copies nearer the head than this show nothing: faded to no opacity, or, while held, past the
// edge. Skipping them keeps the cost of a hold to what is on screen however long it is.
int NoteLong::FirstVisibleCopy(int copies) const {
    double first = alpha > 0 ? 0.0 : static_cast<double>(-alpha / BodyAlphaStep + 1);
    if (holdState == Holding) {
        // Copy i lies i * speed px behind the head; one copy of slack for rounding, checked exactly.
        first = std::max(first, std::floor(PastEdge(x) / speed) - 1.0);
    }
    return static_cast<int>(std::clamp(first, 0.0, static_cast<double>(std::max(copies, 0))));
}

void NoteLong::Draw() {
    if (!IsLane(lane)) {
        SetDrawBrightness(255, 255, 255);
        SetBlendMode(BlendNone, 0);
        return;
    }
    if (holdState == Failed) {
        SetDrawBrightness(60, 60, 60);
    } else {
        SetDrawBrightness(255, 255, 60);
    }
    // Body: copy i sits where the head was i frames ago; the last copy drawn is the tail.
    const int copies = std::min(framesAlive, holdLength);
    const double stepX = IsLeftLane(lane) ? speed : -speed;
    const double stepY = IsTopLane(lane) ? speed : -speed;
    float tailX = static_cast<float>(x);
    float tailY = static_cast<float>(y);
    if (copies <= 0) {
        SetBlendMode(BlendAlpha, Veiled(alpha, x));
    }
    for (int i = FirstVisibleCopy(copies); i < copies; ++i) {
        tailX = static_cast<float>(x + stepX * i);
        tailY = static_cast<float>(y + stepY * i);
        SetBlendMode(BlendAlpha, Veiled(std::min(alpha + BodyAlphaStep * i, 255), tailX));
        if (holdState == Holding && PastEdge(tailX) > 0.0) {
            continue;
        }
        DrawLaneQuad(tailX, tailY);
    }
    if (copies > 0) {
        // Head and tail take the blend of the last copy, also when the skip above drew none.
        SetBlendMode(BlendAlpha, std::min(alpha + BodyAlphaStep * (copies - 1), 255));
        tailX = static_cast<float>(x + stepX * (copies - 1));
        tailY = static_cast<float>(y + stepY * (copies - 1));
    }
    if (holdState != Failed) {
        SetDrawBrightness(255, 255, 255);
        // A veiled head and tail show as their own places let them, not as the last body copy.
        const auto veil = [this](double cornerX) {
            if (IsVeiled()) {
                SetBlendMode(BlendAlpha, Veiled(255, cornerX));
            }
        };
        if (holdState == Waiting) {
            veil(x);
            DrawLaneQuad(x, y);
            veil(tailX);
            DrawLaneQuad(tailX, tailY);
        } else {
            veil(tailX);
            DrawLaneQuad(tailX, tailY);
            DrawImage(LaneSquareX(lane), LaneSquareY(lane), context->GetData()->imgNote[lane], 1);
        }
    }
    SetDrawBrightness(255, 255, 255);
    SetBlendMode(BlendNone, 0);
}
