#pragma once
#include "effects/Effect.h"

#include <cstdint>

// A sprite that scales linearly and fades by an integer step per frame, cycling its cells.
class EffectAnim : public Effect {
public:
    EffectAnim(double x, double y, int frames, const std::int32_t* images, int imageCount, double startScaleX,
               double startScaleY, double endScaleX, double endScaleY);

    int Update() override;
    void Draw() override;

private:
    double x;
    double y;
    std::int32_t frames;
    const std::int32_t* images; // cells in Data's image table; not owned
    std::int32_t imageCount;
    std::int32_t framesPerImage;
    std::int32_t fading;
    std::int32_t elapsed;
    std::int32_t imageIndex;
    double alpha;
    double alphaStep;
    double scaleX;
    double scaleY;
    double scaleStepX;
    double scaleStepY;
};
