#pragma once
#include "core/FrameRate.h"
#include "core/Scene.h"
#include "play/ClickOffsets.h"

#include <cstdint>
#include <string>

class Context;

// Measures how late the player hears the game: a metronome at 120 BPM with a flashing marker, the
// player presses a lane key on each click, and after 16 presses the offset of the steady ones can be
// saved as AUDIO_OFFSET. Pushed over the music select or the options screen and popped when left.
class SceneCalibration : public Scene {
public:
    enum CalibrationPhase : int {
        Listening = 0, // the metronome runs, presses are collected
        Showing = 1,   // all presses in: offset, spread, verdict and why
    };

    // The metronome starts one second after the screen.
    static constexpr int ClickStartFrame = FramesPerSecond;
    static constexpr int StalePressMs = 100; // an older press stamp is not this frame's press

    explicit SceneCalibration(Context* context);

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    int GetSceneId() override;

    int GetPhase() const { return phase; }
    const ClickOffsets& Offsets() const { return offsets; }
    int ClickStartMs() const { return clickStartMs; }

private:
    void StartListening();
    void TakePress();
    // The metronome's time now (ms since its first click could have sounded), as the player hears it.
    int ClickTimeNow() const;
    void Leave(int sound);
    bool MeasuresController() const;

    void DrawMarker();
    void DrawScale();
    void DrawVerdict();
    void DrawReason();

    Context* context;
    std::int32_t sceneId;
    std::int32_t phase;
    std::int32_t frameCount;   // updates since the screen opened, for the fade
    std::int32_t phaseCount;   // updates in the current phase
    std::int32_t clickStartMs; // NowMilliseconds when the metronome started; -1 before
    ClickOffsets offsets;
    // The controller every press came from (its GUID), whose own latency Z saves; empty for the keys
    // or a mix, which measure AUDIO_OFFSET.
    std::string controllerGuid;
    bool mixedPresses = false;
};
