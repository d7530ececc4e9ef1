#include "rules/notes/Note.h"

#include "core/FrameRate.h"
#include "core/Lane.h"

#include <cmath>

namespace {
constexpr double FadeStart = 100.0; // px past the edge at which a note starts to fade
constexpr int FadeStep = 10;        // alpha lost per frame while fading
} // namespace

Note::Note(int lane, double speed) : lane(lane), x(CentreX), y(CentreY), speed(speed), alpha(255) {}

void Note::MoveCorner() {
    if (!IsLane(lane)) {
        return;
    }
    x += IsLeftLane(lane) ? -speed : speed;
    y += IsTopLane(lane) ? -speed : speed;
    if (PastEdge(x) > FadeStart) {
        alpha -= FadeStep;
    }
}

double Note::HeadDistance() const {
    if (!IsLane(lane)) {
        return 0.0;
    }
    return IsLeftLane(lane) ? std::abs(x) : std::abs(ScreenWidth - x);
}

double Note::EdgeOffsetBefore(double ms) const {
    return EdgeOffset() - speed * ms / MsPerFrame;
}

double Note::HitErrorMs() const {
    // A note that does not move never arrives: no time can be told from its distance.
    return speed > 0.0 ? EdgeOffset() / speed * MsPerFrame : 0.0;
}

double Note::PastEdge(double pointX) const {
    return IsLeftLane(lane) ? -pointX : pointX - ScreenWidth;
}

int Note::GradeByDistance(double distance) {
    static constexpr int grades[] = {Perfect, Great, Good, Bad, Miss};
    for (int i = 0; i < GradeCount; ++i) {
        if (distance <= GradeWindowsPx[i]) {
            return grades[i];
        }
    }
    return NoJudge;
}
