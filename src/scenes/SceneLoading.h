#pragma once
#include "core/Scene.h"

#include <cstdint>

class Context;

// A fixed transition screen pushed over the scene about to run; it pops itself when done.
class SceneLoading : public Scene {
public:
    explicit SceneLoading(Context* context);

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    int GetSceneId() override;

private:
    friend class SceneLoadingProbe; // read-only view for the scene tests

    Context* context;
    std::int32_t sceneId;
    std::int32_t elapsed; // updates since Initialize
    std::int32_t alpha;   // opacity of the whole picture; the platform clamps it to 0..255
    double angleA;        // radians
    double angleB;
};
