#include "tools/AutoplayContext.h"

#include "core/BitmapFont.h"
#include "core/FrameRate.h"
#include "data/chart/ChartLeadIn.h"

#include <algorithm>
#include <climits>

AutoplayContext::AutoplayContext() : game(this), musicIndex(0), difficulty(0), bgm(-1), handedOver(false) {}

int AutoplayContext::Play(int songIndex, int songDifficulty, int bgmHandle) {
    musicIndex = songIndex;
    difficulty = songDifficulty;
    bgm = bgmHandle;
    handedOver = false;
    game.SetLeadIn(GetChartLeadIn(1.0));
    game.Initialize();
    // Every phase ends on its own; the bound only guards against a song too long to finish.
    const double lengthFrames = std::max(data.songs[songIndex].lengthSeconds * FramesPerSecond,
                                         static_cast<double>(data.practicePlan.endFrame));
    const long long limit = 1000 + static_cast<long long>(std::min(lengthFrames, double(INT_MAX)));
    long long frames = 0;
    bool running = true;
    while (running && frames < limit) {
        running = PacedFrame();
        frames += 1;
    }
    return static_cast<int>(frames);
}

int AutoplayContext::Rejudge(int songIndex, int songDifficulty) {
    musicIndex = songIndex;
    difficulty = songDifficulty;
    bgm = -1;
    handedOver = false;
    game.SetLeadIn(GetChartLeadIn(1.0));
    game.Initialize();
    const std::size_t limit = replays.Watched()->frames.size() + 1;
    std::size_t updates = 0;
    while (!handedOver && updates < limit) {
        game.Update();
        effects.UpdateEffects();
        updates += 1;
    }
    return static_cast<int>(updates);
}

Scene* AutoplayContext::FrameScene() {
    return handedOver ? nullptr : &game;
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
