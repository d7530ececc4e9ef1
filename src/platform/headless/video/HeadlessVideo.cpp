/*
 * Keeps a list of drawing calls in place of a picture on the screen. Filter, blend and brightness
 * settings are held in members, and each drawing method gets a DrawCall filled with them from
 * StateDraw, adds its own geometry and appends it to draws. ClearScreen empties that list and
 * PresentFrame copies it for later reading. Pictures come from HeadlessImages, and a draw whose
 * picture is not available returns -1 and adds nothing.
 */
#include "platform/headless/video/HeadlessVideo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Goes round the box from the top-left corner, the same order in which DrawImageRotated computes
// its corners.
void SetCorners(DrawCall& call, float left, float top, float right, float bottom) {
    call.cornerX[0] = left;
    call.cornerY[0] = top;
    call.cornerX[1] = right;
    call.cornerY[1] = top;
    call.cornerX[2] = right;
    call.cornerY[2] = bottom;
    call.cornerX[3] = left;
    call.cornerY[3] = bottom;
}

} // namespace

std::string HeadlessVideo::ImagePath(int image) const {
    const HeadlessImages::Image* found = images.Find(image);
    return found == nullptr ? std::string() : found->path;
}

int HeadlessVideo::SetRenderer(const std::string& wish) {
    Record("SetRenderer " + wish);
    return 0;
}

int HeadlessVideo::SetWindowed(int windowed) {
    Record(Format("SetWindowed", windowed));
    return 0;
}

int HeadlessVideo::SetWindowScale(double scaleX, double scaleY) {
    char text[96];
    // %g drops trailing zeros, so scales 1.5 and 2.0 are recorded as "SetWindowScale 1.5 2".
    std::snprintf(text, sizeof text, "SetWindowScale %g %g", scaleX, scaleY);
    Record(text);
    return 0;
}

int HeadlessVideo::SetWindowTitle(const char* title) {
    Record(std::string("SetWindowTitle ") + title);
    return 0;
}

int HeadlessVideo::SetWindowIcon(int resourceId) {
    Record(Format("SetWindowIcon", resourceId));
    return 0;
}

int HeadlessVideo::SetRunInBackground(int on) {
    Record(Format("SetRunInBackground", on));
    return 0;
}

WindowHandle HeadlessVideo::GetMainWindow() {
    // 0 until the machine is initialized, so a caller asking too early gets no window.
    return initialized ? MainWindow : 0;
}

int HeadlessVideo::ScreenToClient(WindowHandle window, Point* point) {
    if (window != MainWindow) {
        return 0;
    }
    // Undoes the offset added by AddTouch: screen (210, 120) becomes client (10, 20). It works in
    // whole pixels, so touch coordinates in hundredths must be divided by 100 first.
    point->x -= WindowOriginX;
    point->y -= WindowOriginY;
    return 1;
}

int HeadlessVideo::ClearScreen() {
    // The last presented frame is kept and can still be read.
    draws.clear();
    return 0;
}

int HeadlessVideo::PresentFrame() {
    // A copy, so draws goes on growing until ClearScreen; presenting again without clearing shows
    // the earlier calls too.
    presentedDraws = draws;
    ++presentCount;
    return 0;
}

int HeadlessVideo::SelectBackBuffer(int target) {
    Record(Format("SelectBackBuffer", target));
    // A target other than BackBuffer is refused, though the call is recorded either way.
    return target == BackBuffer ? 0 : -1;
}

int HeadlessVideo::SetTextStyle(int style) {
    Record(Format("SetTextStyle", style));
    return 0;
}

int HeadlessVideo::SetFilterMode(int mode) {
    // Affects later draws only, as calls already in the list carry their own copy of the state.
    filterMode = mode;
    return 0;
}

int HeadlessVideo::SetBlendMode(int mode, int param) {
    blendMode = mode;
    // The parameter is limited to 0..255, so 300 is kept as 255 and -5 as 0; the mode is stored as
    // given.
    blendParam = std::clamp(param, 0, 255);
    return 0;
}

int HeadlessVideo::SetDrawBrightness(int r, int g, int b) {
    brightR = std::clamp(r, 0, 255);
    brightG = std::clamp(g, 0, 255);
    brightB = std::clamp(b, 0, 255);
    return 0;
}

int HeadlessVideo::LoadImageFile(const char* path) {
    return images.Load(path);
}

int HeadlessVideo::LoadImageGrid(const char* path, int total, int columns, int rows, int cellWidth,
                                 int cellHeight, int* handles) {
    return images.LoadGrid(path, total, columns, rows, cellWidth, cellHeight, handles);
}

int HeadlessVideo::LoadImageOnDemand(const char* path) {
    return images.LoadOnDemand(path);
}

int HeadlessVideo::PrefetchImage(int image) {
    return images.Prefetch(image);
}

int HeadlessVideo::GetImageSize(int image, int* width, int* height) {
    // FindNow decodes an on-demand picture at once, since its size is unknown before that, and
    // counts no missed draw. When there is no such picture, width and height are left untouched.
    const HeadlessImages::Image* found = images.FindNow(image);
    if (found == nullptr) {
        return -1;
    }
    *width = found->width;
    *height = found->height;
    return 0;
}

DrawCall HeadlessVideo::StateDraw(DrawCall::Kind kind) const {
    // Fields not set here keep the defaults of DrawCall, such as image -1 and scale 1, unless the
    // drawing method fills them.
    DrawCall call;
    call.kind = kind;
    call.blendMode = blendMode;
    call.blendParam = blendParam;
    call.brightR = brightR;
    call.brightG = brightG;
    call.brightB = brightB;
    call.filterMode = filterMode;
    return call;
}

int HeadlessVideo::DrawImage(int x, int y, int image, int transparent) {
    // Also marks an on-demand picture as wanted, so a draw that fails because it is not decoded
    // yet still starts the decoding.
    const HeadlessImages::Image* found = images.FindForDraw(image);
    if (found == nullptr) {
        return -1;
    }
    DrawCall call = StateDraw(DrawCall::Kind::Image);
    call.image = image;
    call.x = x;
    call.y = y;
    call.transparent = transparent;
    // A 64 by 32 picture at (10, 20) gets its right edge at 74 and its bottom at 52.
    SetCorners(call, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + found->width),
               static_cast<float>(y + found->height));
    draws.push_back(call);
    return 0;
}

int HeadlessVideo::DrawImageRotated(double x, double y, double scale, double angle, int image,
                                    int transparent, int flip) {
    const HeadlessImages::Image* found = images.FindForDraw(image);
    if (found == nullptr) {
        return -1;
    }
    DrawCall call = StateDraw(DrawCall::Kind::ImageRotated);
    call.image = image;
    call.x = x;
    call.y = y;
    call.scale = scale;
    call.angle = angle;
    call.transparent = transparent;
    call.flip = flip;
    // Offsets are measured from the centre (x, y): a 100 by 50 picture at scale 2 reaches 100 to
    // each side and 50 up and down.
    const double halfWidth = found->width * scale / 2.0;
    const double halfHeight = found->height * scale / 2.0;
    const double offsetsX[4] = {-halfWidth, halfWidth, halfWidth, -halfWidth};
    const double offsetsY[4] = {-halfHeight, -halfHeight, halfHeight, halfHeight};
    // Turns each offset about the centre; as y grows downwards, a positive angle turns clockwise
    // on the screen. At a quarter turn, the offset (-100, -50) becomes (50, -100). The flip is
    // only recorded and does not reorder the corners.
    for (int i = 0; i < 4; ++i) {
        call.cornerX[i] =
            static_cast<float>(x + offsetsX[i] * std::cos(angle) - offsetsY[i] * std::sin(angle));
        call.cornerY[i] =
            static_cast<float>(y + offsetsX[i] * std::sin(angle) + offsetsY[i] * std::cos(angle));
    }
    draws.push_back(call);
    return 0;
}

int HeadlessVideo::DrawImageQuad(const float xs[4], const float ys[4], int image, int transparent) {
    // Only the picture's presence matters, since the caller's points replace its size.
    if (images.FindForDraw(image) == nullptr) {
        return -1;
    }
    DrawCall call = StateDraw(DrawCall::Kind::Quad);
    call.image = image;
    call.x = xs[0];
    call.y = ys[0];
    call.transparent = transparent;
    std::copy(xs, xs + 4, call.cornerX);
    std::copy(ys, ys + 4, call.cornerY);
    draws.push_back(call);
    return 0;
}

int HeadlessVideo::DrawRectangle(int x1, int y1, int x2, int y2, unsigned color, int filled) {
    DrawCall call = StateDraw(DrawCall::Kind::Rectangle);
    call.x = x1;
    call.y = y1;
    call.color = color;
    call.filled = filled != 0;
    // The points are not sorted: with x1 greater than x2, the first corner lies on the right.
    SetCorners(call, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
               static_cast<float>(y2));
    draws.push_back(call);
    return 0;
}

int HeadlessVideo::DrawText(int x, int y, const char* text, unsigned color, unsigned edgeColor) {
    DrawCall call = StateDraw(DrawCall::Kind::Text);
    call.x = x;
    call.y = y;
    call.color = color;
    call.edgeColor = edgeColor;
    // A null text is recorded as empty, because a std::string cannot be assigned from a null
    // pointer.
    call.text = text == nullptr ? "" : text;
    // The text is not measured, so all four corners fall on its position.
    SetCorners(call, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x),
               static_cast<float>(y));
    draws.push_back(call);
    return 0;
}
