/*
 * Animates one sprite about a fixed centre. The constructor turns the start and end scales into
 * steps per frame, Update adds these steps and moves to the next cell, and Draw shows the state
 * reached. After `frames` updates, the next one reports the end, on which the effect manager frees
 * the object.
 */
#include "effects/EffectAnim.h"

#include "platform/platform.h"

// `frames` must be above zero, as three steps divide by it. The alpha step is an integer division:
// 60 frames give 255 / 60 = 4, so alpha ends at 15.
EffectAnim::EffectAnim(double x, double y, int frames, const std::int32_t* images, int imageCount,
                       double startScaleX, double startScaleY, double endScaleX, double endScaleY)
    : x(x), y(y), frames(frames), images(images), imageCount(imageCount), framesPerImage(1), fading(1),
      elapsed(0), imageIndex(0), alpha(255.0), alphaStep(255 / frames), scaleX(startScaleX),
      scaleY(startScaleY), scaleStepX((endScaleX - startScaleX) / frames),
      scaleStepY((endScaleY - startScaleY) / frames) {}

int EffectAnim::Update() {
    if (elapsed == frames) {
        return -1;
    }
    if (fading != 0) {
        alpha -= alphaStep;
    }
    // With framesPerImage at 1 the remainder is 0 on each update, so the cell changes every frame.
    if (elapsed % framesPerImage == framesPerImage - 1) {
        imageIndex += 1;
        if (imageIndex == imageCount) {
            imageIndex = 0;
        }
    }
    scaleX += scaleStepX;
    scaleY += scaleStepY;
    elapsed += 1;
    return 0;
}

void EffectAnim::Draw() {
    SetBlendMode(BlendAlpha, static_cast<int>(alpha));
    const int image = images[imageIndex];
    int width = 0;
    int height = 0;
    GetImageSize(image, &width, &height);
    // x and y are the centre: a cell 64 wide at scale 0.5 reaches 16 to either side.
    const double halfWidth = width * scaleX * 0.5;
    const double halfHeight = height * scaleY * 0.5;
    // Conversions to int truncate toward zero, which is how the corners are meant to snap.
    const int left = static_cast<int>(x - halfWidth);
    const int right = static_cast<int>(x + halfWidth);
    const int top = static_cast<int>(y - halfHeight);
    const int bottom = static_cast<int>(y + halfHeight);
    DrawImageQuadInt(left, top, right, top, right, bottom, left, bottom, image, 1);
    SetBlendMode(BlendNone, 0);
}
