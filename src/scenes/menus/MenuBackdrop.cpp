#include "scenes/menus/MenuBackdrop.h"

#include "core/Colours.h"
#include "platform/platform.h"

namespace {

constexpr int MenuCoverAlpha = 190; // how dark the picture lies under the menu
constexpr int MenuFadeStep = 8;     // the black's alpha falls by this much each frame

} // namespace

void DrawMenuBackdrop(int picture, const char* title) {
    SetFilterMode(FilterBilinear);
    DrawImage(0, 0, picture, 1);
    SetBlendMode(BlendAlpha, MenuCoverAlpha);
    DrawRectangle(0, 0, 640, 480, Black, 1);
    SetBlendMode(BlendNone, 0);
    DrawTextAt(20, 16, title, White, Black);
}

void DrawMenuFadeIn(int frameCount) {
    SetBlendMode(BlendAlpha, 255 - MenuFadeStep * frameCount);
    DrawRectangle(0, 0, 640, 480, Black, 1);
    SetBlendMode(BlendNone, 0);
    SetFilterMode(FilterNearest);
}
