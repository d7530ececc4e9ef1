/*
 * Chooses the row copier for a sampling and mix, taking the one-pixel template where PickWideSpan
 * gives null.
 */
#include "platform/canvas/CanvasSpan.h"

namespace canvas {

SpanFunction PickSpan(bool smooth, CanvasPaint::Mix mix) {
    // Indexed by Mix, so the columns must follow its values.
    static constexpr SpanFunction narrow[2][3] = {
        {CopySpan<false, CanvasPaint::Replace>, CopySpan<false, CanvasPaint::Blend>,
         CopySpan<false, CanvasPaint::Add>},
        {CopySpan<true, CanvasPaint::Replace>, CopySpan<true, CanvasPaint::Blend>,
         CopySpan<true, CanvasPaint::Add>},
    };
    const SpanFunction wide = PickWideSpan(smooth, mix);
    return wide != nullptr ? wide : narrow[smooth ? 1 : 0][mix];
}

} // namespace canvas
