#pragma once
#include "core/Scene.h"
#include "input/ControllerMeter.h"

#include <cstdint>

class Context;

// Every controller connected, measured live from its own events: presses and how fast, how often it
// reports, the jitter of its stamps, how far apart a chord arrives and buttons that bounce, with what
// that means for playing. Pushed over the options screen; X or Escape on the keyboard goes back (a
// controller's buttons are what is being measured).
class SceneInputTest : public Scene {
public:
    static constexpr int DevicesShown = 4;

    explicit SceneInputTest(Context* context);

    void Initialize() override;
    void Finalize() override {}
    void Update() override;
    void Draw() override;
    int GetSceneId() override;

    const ControllerMeter& Meter() const { return meter; }

private:
    void DrawDevice(int device, int y);

    Context* context;
    std::int32_t sceneId;
    std::int32_t frameCount;
    ControllerMeter meter;
};
