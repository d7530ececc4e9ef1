#pragma once
#include <cstdint>

class Context;

// The select screen's preview player and its 64-bar frequency display. The owner reads and writes
// previewSound and sampleBuffer directly: it fades and releases them when the scene moves on.
class Spectrum {
public:
    static constexpr int BarCount = 64;
    static constexpr int WindowSize = 1024;

    explicit Spectrum(Context* context);

    void LoadPreview(const char* title);
    void Analyse();
    void Draw();

    Context* context;
    double bins[BarCount];     // real parts of the last analysis; Draw turns them into levels in place
    double peaks[BarCount];    // falling peak level per bar
    std::int32_t previewSound; // 0 none loaded, -1 load failed
    std::int32_t sampleBuffer; // same conventions
    std::int32_t samplePos;    // first sample frame of the next analysis window
};
