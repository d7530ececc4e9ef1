#include "effects/EffectAnim.h"

EffectAnim::EffectAnim(double x, double y, int frames, const std::int32_t* images, int imageCount,
                       double startScaleX, double startScaleY, double endScaleX, double endScaleY)
    : x(x), y(y), frames(frames), images(images), imageCount(imageCount), framesPerImage(1), fading(1),
      elapsed(0), imageIndex(0), alpha(255.0), alphaStep(255 / frames), scaleX(startScaleX),
      scaleY(startScaleY), scaleStepX((endScaleX - startScaleX) / frames),
      scaleStepY((endScaleY - startScaleY) / frames) {}

int EffectAnim::Update() { return -1; }

void EffectAnim::Draw() {}
