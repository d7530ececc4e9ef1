#include "scenes/SceneLoading.h"

#include "core/Context.h"
#include "core/Pi.h"
#include "gamedata/Data.h"
#include "platform/platform.h"

namespace {

constexpr int FadeInFrom = 30; // fade-in over the updates after this one, up to FadeInTo
constexpr int FadeInTo = 46;
constexpr int FadeOutAfter = 130;
constexpr int PopAfter = 160;
constexpr int AlphaStep = 16;
constexpr int ProgressFull = 1000; // per mille
constexpr int FullAlpha = 255;

} // namespace

SceneLoading::SceneLoading(Context* context)
    : context(context), sceneId(SceneIdLoading), elapsed(0), alpha(0), angleA(0.0), angleB(0.0) {}

void SceneLoading::Initialize() {
    elapsed = 0;
    alpha = 0;
    angleA = 0.0;
    angleB = PI * 0.5;
}

void SceneLoading::Finalize() {}

// Reads no input: the scene below keeps whatever the keys were.
void SceneLoading::Update() {
    const int t = elapsed;
    if (t > FadeInFrom && t <= FadeInTo) {
        alpha += AlphaStep;
    }
    if (t > FadeOutAfter && PendingAsyncLoads() == 0) {
        alpha -= AlphaStep;
    }
    // One full turn in 512 frames, in opposite directions.
    angleA += PI * 0.00390625;
    angleB -= PI * 0.00390625;
    if (t > PopAfter && alpha < 0) {
        SetAsyncLoading(0);
        context->PopScene();
    }
    elapsed += 1;
}

void SceneLoading::Draw() {
    const Data* data = context->GetData();
    SetFilterMode(FilterBilinear);
    // The screen reads no keys: with EXTRAS it says it is loading from its first frame on, rather
    // than after half a second of black.
    SetBlendMode(BlendAlpha, data->settings.extras && elapsed <= FadeInTo ? FullAlpha : alpha);
    DrawImageRotated(40, 450, 0.8, angleA, data->imgLoadCircle[0], 1, 0);
    DrawImageRotated(40, 450, 0.8, angleB, data->imgLoadCircle[1], 1, 0);
    DrawImage(75, 435, data->imgLoading, 1);
    SetBlendMode(BlendNone, 0);
    // Practice music being stretched in the background: how far it has come.
    const int progress = AsyncLoadProgress();
    if (progress < ProgressFull) {
        DrawFormattedTextAt(300, 445, 0xffffff, "MUSIC %d%%", progress / 10);
    }
    SetFilterMode(FilterNearest);
}

int SceneLoading::GetSceneId() {
    return sceneId;
}
