// The result screen's second page: every judged note's hit error against the song's time, over the
// grade bands, with the misses, the mean and the player's AUDIO_OFFSET.
#include "core/Context.h"
#include "core/FrameRate.h"
#include "data/replay/ReplayDesk.h"
#include "gamedata/Data.h"
#include "platform/platform.h"
#include "rules/Grades.h"
#include "rules/OffsetJudge.h"
#include "scenes/ChartPlaySetup.h"
#include "scenes/result/SceneClear.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr int Left = 60;
constexpr int Right = 600;
constexpr int Top = 110;
constexpr int Bottom = 390;
constexpr int Middle = (Top + Bottom) / 2;
constexpr unsigned BandColours[] = {0x3A6EA5, 0x2E8B57, 0x8B8B2E, 0x8B5A2E};
constexpr unsigned GradeColours[] = {0x99DDFF, 0x99FF99, 0xFFFF88, 0xFFAA66, 0xFF4040};
constexpr unsigned AxisColour = 0xFFFFFF;
constexpr unsigned MeanColour = 0xFFFFFF;
constexpr unsigned OffsetColour = 0xFF66FF;
constexpr int BandOpacity = 96;
constexpr unsigned BackingColour = 0x0A0A1E;
constexpr int BackingOpacity = 208;
constexpr int DotHalf = 2;
constexpr int MissHalf = 3;

// The speed most of the chart's notes move at, which turns the grades' distances into ms.
double TypicalSpeed(const std::vector<ChartNote>& notes) {
    std::vector<double> speeds;
    for (const ChartNote& note : notes) {
        if (note.speed > 0.0) {
            speeds.push_back(note.speed);
        }
    }
    if (speeds.empty()) {
        return 1.0;
    }
    std::nth_element(speeds.begin(), speeds.begin() + static_cast<long>(speeds.size() / 2), speeds.end());
    return speeds[speeds.size() / 2];
}

int YOfMs(double ms, double rangeMs) {
    const double clamped = std::clamp(ms, -rangeMs, rangeMs);
    return Middle + static_cast<int>(std::lround(clamped / rangeMs * (Bottom - Middle)));
}
} // namespace

void SceneClear::DrawOffsetPlot() {
    const Data* data = context->GetData();
    ReplayDesk* desk = context->GetReplayDesk();
    const double pxToMs = MsPerFrame / TypicalSpeed(data->notes);
    const double rangeMs = GradeWindowsPx[MissIndex] * pxToMs;
    // A practice play's time axis is its own (stretched, or the section's) length.
    const double playFrames = data->practicePlan.endFrame >= 0
                                  ? data->practicePlan.endFrame
                                  : data->songs[musicIndex].lengthSeconds * FramesPerSecond;
    const double lengthFrames = std::max(playFrames, 1.0);

    // A dark backing over the result screen's panels, then the bands, widest first, so each narrower
    // one lies over the wider.
    SetBlendMode(BlendAlpha, BackingOpacity);
    DrawRectangle(Left - 20, Top - 28, Right + 20, 470, BackingColour, 1);
    SetBlendMode(BlendAlpha, BandOpacity);
    for (int band = 3; band >= 0; --band) {
        const double ms = GradeWindowsPx[band] * pxToMs;
        DrawRectangle(Left, YOfMs(-ms, rangeMs), Right, YOfMs(ms, rangeMs) + 1, BandColours[band], 1);
    }
    SetBlendMode(BlendNone, 0);
    DrawRectangle(Left, Top, Right, Bottom + 1, AxisColour, 0);

    double sum = 0.0;
    int hits = 0;
    int misses = 0;
    const std::vector<JudgedNote> none;
    for (const JudgedNote& note : desk != nullptr ? desk->Judged() : none) {
        const int x =
            Left + static_cast<int>(std::clamp(note.playClock / lengthFrames, 0.0, 1.0) * (Right - Left));
        if (note.out) {
            // Below the plot: a note that left unjudged has no error to show.
            misses += 1;
            DrawRectangle(x - 1, Bottom + 4, x + 2, Bottom + 4 + 2 * MissHalf, GradeColours[MissIndex], 1);
            continue;
        }
        const int y = YOfMs(note.errorMs, rangeMs);
        DrawRectangle(x - DotHalf, y - DotHalf, x + DotHalf + 1, y + DotHalf + 1,
                      GradeColours[IndexOfGrade(note.grade)], 1);
        sum += note.errorMs;
        hits += 1;
    }
    const double mean = hits > 0 ? sum / hits : 0.0;
    DrawRectangle(Left, YOfMs(mean, rangeMs), Right, YOfMs(mean, rangeMs) + 1, MeanColour, 1);
    for (int x = Left; x < Right; x += 8) {
        DrawRectangle(x, YOfMs(playOffsetMs, rangeMs), x + 4, YOfMs(playOffsetMs, rangeMs) + 1, OffsetColour,
                      1);
    }

    const Settings& settings = data->settings;
    DrawFormattedTextAt(Left, Top - 22, AxisColour, settings.Text(TextId::PlotEarly), -rangeMs);
    DrawFormattedTextAt(Left, Bottom + 14, AxisColour, settings.Text(TextId::PlotLate), rangeMs);
    DrawFormattedTextAt(Right - 120, Bottom + 14, AxisColour, settings.Text(TextId::PlotTime),
                        lengthFrames / FramesPerSecond);
    DrawFormattedTextAt(Left, 420, MeanColour, settings.Text(TextId::PlotMean), mean, hits, misses);
    DrawFormattedTextAt(Left, 444, OffsetColour, "AUDIO_OFFSET %d ms", playOffsetMs);
    DrawAtSuggestedOffset();
}

// The same presses against the notes as they would have come at the suggested offset.
void SceneClear::JudgeAtSuggestedOffset() {
    const std::optional<int> suggested = SuggestedOffset();
    ReplayDesk* desk = context->GetReplayDesk();
    if (!showingPlot || atSuggested || !suggested || desk == nullptr) {
        return;
    }
    const Replay& replay = desk->Watched() != nullptr ? *desk->Watched() : desk->Recording();
    if (!replay.frames.empty()) { // nothing recorded is nothing to judge again
        atSuggested = JudgeAtOffset(replay, ChartPlaySetup(*context, musicIndex), *suggested - playOffsetMs);
    }
}

void SceneClear::DrawAtSuggestedOffset() {
    const std::optional<int> suggested = SuggestedOffset();
    if (suggested && atSuggested) {
        DrawFormattedTextAt(240, 444, OffsetColour, context->GetData()->settings.Text(TextId::PlotAtOffset),
                            *suggested, atSuggested->finalScore, atSuggested->counts[PerfectIndex]);
    }
}
