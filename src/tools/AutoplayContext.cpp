#include "tools/AutoplayContext.h"

#include "core/BitmapFont.h"
#include "data/chart/ChartLeadIn.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/platform.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int FramesPerSecond = 60;
} // namespace

AutoplayContext::AutoplayContext() : game(this), musicIndex(0), difficulty(0), bgm(-1), handedOver(false) {}

int AutoplayContext::Play(HeadlessBackend& backend, int songIndex, int songDifficulty, int bgmHandle) {
    musicIndex = songIndex;
    difficulty = songDifficulty;
    bgm = bgmHandle;
    handedOver = false;
    game.SetLeadIn(GetChartLeadIn(1.0));
    game.Initialize();
    // Every phase ends on its own; the bound only guards against a song too long to finish.
    const double lengthFrames = data.songs[songIndex].lengthSeconds * FramesPerSecond;
    const long long limit = 1000 + static_cast<long long>(std::min(lengthFrames, double(INT_MAX)));
    long long frames = 0;
    long long elapsedMs = 0;
    while (!handedOver && frames < limit) {
        ClearScreen();
        game.Update();
        effects.UpdateEffects();
        if (!handedOver) {
            game.Draw();
        }
        effects.DrawEffects();
        PresentFrame();
        frames += 1;
        // The same schedule as the main loop's pacing: frame k ends k * 1000 / 60 ms after the start.
        const long long nextMs = frames * 1000 / FramesPerSecond;
        backend.AdvanceMs(static_cast<int>(nextMs - elapsedMs));
        elapsedMs = nextMs;
    }
    return static_cast<int>(frames);
}

void AutoplayContext::PushScene(int) {
    handedOver = true;
}

void AutoplayContext::PopScene() {
    handedOver = true;
}

void AutoplayContext::ChangeScene(int) {
    handedOver = true;
}

void AutoplayContext::ReturnScene(int) {
    handedOver = true;
}

void AutoplayContext::ResetScene(int) {
    handedOver = true;
}

void AutoplayContext::ClearScenes() {
    handedOver = true;
}

int AutoplayContext::GetChartLeadIn(double) {
    return ChartLeadIn(data.notes);
}

int AutoplayContext::DrawFontText(int x, int y, const char* text, int r, int g, int b) {
    return DrawBitmapText(data.imgFonts, x, y, text, r, g, b);
}
