#pragma once
#include "core/Scene.h"

#include <cstdint>

class Context;

enum TitlePhase : int {
    TitleFadeIn = 0,  // the black cover fades away
    TitleWait = 1,    // the music loops until Z or Escape
    TitleFadeOut = 2, // cover and music fade out, then the select scene is pushed
};

// The first scene: the title picture, its looping music, Z to go on and Escape to quit.
class SceneTitle : public Scene {
public:
    explicit SceneTitle(Context* context);

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    int GetSceneId() override;

private:
    void UpdateFadeIn();
    void UpdateWait();
    void UpdateFadeOut();

    Context* context;
    std::int32_t sceneId;
    std::int32_t phaseCount; // updates spent in the current phase
    std::int32_t phase;      // TitlePhase
    std::int32_t coverAlpha; // opacity of the black cover, 255 = black; drawn clamped to 0..255
    std::int32_t bgmVolume;  // volume of the title music, 255 = full
};
