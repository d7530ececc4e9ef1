#include "spectrum/Spectrum.h"

#include "core/Context.h"
#include "core/Pi.h"
#include "data/songs/SongPaths.h"
#include "gamedata/Data.h"
#include "platform/Screen.h"
#include "platform/platform.h"
#include "spectrum/fft1.h"

#include <cmath>
#include <string>

namespace {

constexpr int PreviewBuffers = 3;
// The preview loops from its start: what lies beyond is never heard, so it is not decoded.
constexpr int PreviewSeconds = 60;
constexpr double AssumedSampleRate = 44100.0; // when the buffer cannot tell its own rate
constexpr double PeakFall = 3.5;              // level lost per frame
constexpr double LevelPerBlock = 5.0;
constexpr int HiddenBlocks = 35; // blocks below this count never show
constexpr int BarWidth = 10;     // px, also the block height

// Hamming window over 1023 intervals, computed once.
struct HammingWindow {
    double weights[Spectrum::WindowSize];

    HammingWindow() {
        for (int i = 0; i < Spectrum::WindowSize; ++i) {
            weights[i] = 0.54 - 0.46 * std::cos(2.0 * PI * i / 1023.0);
        }
    }
};

const HammingWindow& SharedWindow() {
    static const HammingWindow window;
    return window;
}

} // namespace

Spectrum::Spectrum(Context* context)
    : context(context), bins(), peaks(), previewSound(0), sampleBuffer(0), samplePos(0) {}

void Spectrum::LoadPreview(const char* title) {
    DeleteSound(previewSound);
    DeleteSampleBuffer(sampleBuffer);

    const std::string path = SongPreviewPath(title);
    // Decoded in the background: the frame that ends a turn of the wheel must not wait for it. The
    // preview is heard, and its bars move, a few frames later.
    SetAsyncLoading(1);
    SetLoadSeconds(PreviewSeconds);
    previewSound = LoadSound(path.c_str(), PreviewBuffers, 0);
    sampleBuffer = LoadSampleBuffer(path.c_str());
    SetLoadSeconds(0);
    SetAsyncLoading(0);
    samplePos = 0;
    SetSoundVolume(previewSound, context->GetData()->settings.MusicLevel(FullVolume));
    for (int i = 0; i < BarCount; ++i) {
        bins[i] = 0.0;
        peaks[i] = 0.0;
    }
}

void Spectrum::Analyse() {
    double re[WindowSize];
    double im[WindowSize] = {};
    int ch1 = 0;
    int ch2 = 0;
    const HammingWindow& window = SharedWindow();
    for (int i = 0; i < WindowSize; ++i) {
        // A failed read (before or past the buffer) keeps the last value read.
        ReadSample(sampleBuffer, samplePos + i, &ch1, &ch2);
        re[i] = ch1 * window.weights[i];
    }
    fft1(WindowSize, re, im);
    for (int i = 0; i < BarCount; ++i) {
        bins[i] = re[i];
    }

    // The next window starts at what is heard now, counted in the file's own sample rate.
    const int rate = SampleRate(sampleBuffer);
    const double samplesPerMs = (rate > 0 ? rate : AssumedSampleRate) / 1000.0;
    samplePos = static_cast<std::int32_t>(SoundPositionMs(previewSound) * samplesPerMs);

    if (IsSoundPlaying(previewSound) == 0) {
        StartSound(previewSound, PlayLoop, 1);
    }
}

void Spectrum::Draw() {
    const int block = context->GetData()->imgPress;
    SetBlendMode(BlendAdd, 255);
    for (int i = 0; i < BarCount; ++i) {
        double v = bins[i];
        double p = peaks[i];
        if (v != 0.0) {
            v = 10.0 * std::log(v * v);
            bins[i] = v;
        }
        if (v > p) {
            p = v;
        }
        p = p - PeakFall;
        peaks[i] = p;
        const int n = static_cast<int>(p / LevelPerBlock);
        for (int j = 0; j <= n - HiddenBlocks - 1; ++j) {
            DrawImage(BarWidth * i, ScreenHeight - BarWidth * j, block, 1);
        }
    }
    SetBlendMode(BlendNone, 255);
}
