#include "play/Note.h"

#include "core/Context.h"
#include "core/FrameRate.h"
#include "core/Lane.h"
#include "gamedata/Data.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double FadeStart = 100.0; // px past the edge at which a note starts to fade
constexpr int FadeStep = 10;        // alpha lost per frame while fading
// Px from the centre over which a veiled note fades: SUDDEN shows it from 120 to 170, HIDDEN takes it
// away from 180 to 230, well before the edge at 320.
constexpr double SuddenFrom = 120.0;
constexpr double HiddenFrom = 180.0;
constexpr double VeilFade = 50.0;
} // namespace

Note::Note(Context* context, int lane, double speed)
    : context(context), lane(lane), x(CentreX), y(CentreY), speed(speed), alpha(255) {}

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

double Note::HitErrorMs() const {
    // A note that does not move never arrives: no time can be told from its distance.
    return speed > 0.0 ? EdgeOffset() / speed * MsPerFrame : 0.0;
}

double Note::PastEdge(double pointX) const {
    return IsLeftLane(lane) ? -pointX : pointX - ScreenWidth;
}

void Note::DrawLaneQuad(double cornerX, double cornerY) const {
    if (!IsLane(lane)) {
        return;
    }
    const float px = static_cast<float>(cornerX);
    const float py = static_cast<float>(cornerY);
    const float cx = static_cast<float>(CentreX);
    const float cy = static_cast<float>(CentreY);
    const int image = context->GetData()->imgNote[lane];
    // The cell's own corners stay in place: its inner corner always sits on the centre.
    switch (lane) {
    case 0:
        DrawImageQuad(px, py, cx, py, cx, cy, px, cy, image, 1);
        break;
    case 1:
        DrawImageQuad(cx, py, px, py, px, cy, cx, cy, image, 1);
        break;
    case 2:
        DrawImageQuad(px, cy, cx, cy, cx, py, px, py, image, 1);
        break;
    default:
        DrawImageQuad(cx, cy, px, cy, px, py, cx, py, image, 1);
        break;
    }
}

int Note::GradeByDistance(double distance) {
    // Inclusive upper bounds, in px, of Perfect, Great, Good, Bad and Miss.
    static constexpr double bounds[] = {20.0, 30.0, 50.0, 70.0, 90.0};
    static constexpr int grades[] = {Perfect, Great, Good, Bad, Miss};
    for (int i = 0; i < 5; ++i) {
        if (distance <= bounds[i]) {
            return grades[i];
        }
    }
    return NoJudge;
}

void Note::SetVeil(bool hidden, bool sudden) {
    veilHidden = hidden;
    veilSudden = sudden;
}

int Note::Veiled(int opacity, double cornerX) const {
    const double travelled = std::abs(cornerX - CentreX);
    double shown = 1.0;
    if (veilSudden) {
        shown = std::min(shown, (travelled - SuddenFrom) / VeilFade);
    }
    if (veilHidden) {
        shown = std::min(shown, (HiddenFrom + VeilFade - travelled) / VeilFade);
    }
    return std::min(opacity, static_cast<int>(255.0 * std::clamp(shown, 0.0, 1.0)));
}
