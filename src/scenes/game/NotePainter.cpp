#include "scenes/game/NotePainter.h"

#include "core/Lane.h"
#include "platform/platform.h"
#include "rules/notes/NoteLong.h"
#include "rules/notes/NoteSingle.h"

#include <algorithm>
#include <cmath>

namespace {
// Px from the centre over which a veiled note fades: SUDDEN shows it from 120 to 170, HIDDEN takes it
// away from 180 to 230, well before the edge at 320.
constexpr double SuddenFrom = 120.0;
constexpr double HiddenFrom = 180.0;
constexpr double VeilFade = 50.0;
constexpr int BodyAlphaStep = 10; // each body copy further back is this much more opaque

// Body copies nearer the head than this show nothing: faded to no opacity, or, while held, past the
// edge. Skipping them keeps the cost of a hold to what is on screen however long it is.
int FirstVisibleCopy(const NoteLong& note, int copies) {
    const int alpha = note.GetAlpha();
    double first = alpha > 0 ? 0.0 : static_cast<double>(-alpha / BodyAlphaStep + 1);
    if (note.GetHoldState() == Holding) {
        // Copy i lies i * speed px behind the head; one copy of slack for rounding, checked exactly.
        first = std::max(first, std::floor(note.PastEdge(note.GetX()) / note.GetSpeed()) - 1.0);
    }
    return static_cast<int>(std::clamp(first, 0.0, static_cast<double>(std::max(copies, 0))));
}
} // namespace

NotePainter::NotePainter(const int* noteImages, bool hidden, bool sudden)
    : noteImages(noteImages), hidden(hidden), sudden(sudden) {}

void NotePainter::Draw(const Note& note) const {
    if (note.GetKind() == Hold) {
        DrawHold(static_cast<const NoteLong&>(note));
    } else {
        DrawTap(static_cast<const NoteSingle&>(note));
    }
}

void NotePainter::DrawLaneQuad(int lane, double cornerX, double cornerY, int image) {
    if (!IsLane(lane)) {
        return;
    }
    const float px = static_cast<float>(cornerX);
    const float py = static_cast<float>(cornerY);
    const float cx = static_cast<float>(CentreX);
    const float cy = static_cast<float>(CentreY);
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

int NotePainter::Veiled(int opacity, double cornerX) const {
    const double travelled = std::abs(cornerX - CentreX);
    double shown = 1.0;
    if (sudden) {
        shown = std::min(shown, (travelled - SuddenFrom) / VeilFade);
    }
    if (hidden) {
        shown = std::min(shown, (HiddenFrom + VeilFade - travelled) / VeilFade);
    }
    return std::min(opacity, static_cast<int>(255.0 * std::clamp(shown, 0.0, 1.0)));
}

void NotePainter::DrawTap(const NoteSingle& note) const {
    SetBlendMode(BlendAlpha, Veiled(note.GetAlpha(), note.GetX()));
    if (note.GetKind() == TapRed) {
        SetDrawBrightness(255, 60, 60);
    } else if (note.GetKind() == TapGreen) {
        SetDrawBrightness(60, 255, 60);
    }
    const int lane = note.GetLane();
    DrawLaneQuad(lane, note.GetX(), note.GetY(), IsLane(lane) ? noteImages[lane] : -1);
    SetDrawBrightness(255, 255, 255);
    SetBlendMode(BlendNone, 0);
}

void NotePainter::DrawHold(const NoteLong& note) const {
    const int lane = note.GetLane();
    if (!IsLane(lane)) {
        SetDrawBrightness(255, 255, 255);
        SetBlendMode(BlendNone, 0);
        return;
    }
    const int image = noteImages[lane];
    const int state = note.GetHoldState();
    const int alpha = note.GetAlpha();
    const double x = note.GetX();
    const double y = note.GetY();
    const double speed = note.GetSpeed();
    if (state == Failed) {
        SetDrawBrightness(60, 60, 60);
    } else {
        SetDrawBrightness(255, 255, 60);
    }
    // Body: copy i sits where the head was i frames ago; the last copy drawn is the tail.
    const int copies = std::min(note.GetFramesAlive(), note.GetHoldLength());
    const double stepX = IsLeftLane(lane) ? speed : -speed;
    const double stepY = IsTopLane(lane) ? speed : -speed;
    float tailX = static_cast<float>(x);
    float tailY = static_cast<float>(y);
    if (copies <= 0) {
        SetBlendMode(BlendAlpha, Veiled(alpha, x));
    }
    for (int i = FirstVisibleCopy(note, copies); i < copies; ++i) {
        tailX = static_cast<float>(x + stepX * i);
        tailY = static_cast<float>(y + stepY * i);
        SetBlendMode(BlendAlpha, Veiled(std::min(alpha + BodyAlphaStep * i, 255), tailX));
        if (state == Holding && note.PastEdge(tailX) > 0.0) {
            continue;
        }
        DrawLaneQuad(lane, tailX, tailY, image);
    }
    if (copies > 0) {
        // Head and tail take the blend of the last copy, also when the skip above drew none.
        SetBlendMode(BlendAlpha, std::min(alpha + BodyAlphaStep * (copies - 1), 255));
        tailX = static_cast<float>(x + stepX * (copies - 1));
        tailY = static_cast<float>(y + stepY * (copies - 1));
    }
    if (state != Failed) {
        SetDrawBrightness(255, 255, 255);
        // A veiled head and tail show as their own places let them, not as the last body copy.
        const auto veil = [this](double cornerX) {
            if (IsVeiled()) {
                SetBlendMode(BlendAlpha, Veiled(255, cornerX));
            }
        };
        if (state == Waiting) {
            veil(x);
            DrawLaneQuad(lane, x, y, image);
            veil(tailX);
            DrawLaneQuad(lane, tailX, tailY, image);
        } else {
            veil(tailX);
            DrawLaneQuad(lane, tailX, tailY, image);
            DrawImage(LaneSquareX(lane), LaneSquareY(lane), image, 1);
        }
    }
    SetDrawBrightness(255, 255, 255);
    SetBlendMode(BlendNone, 0);
}
