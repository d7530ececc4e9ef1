/*
 * Declares a scene whose own state is a context pointer and the id it reports.
 */
#pragma once
#include "app/Scene.h"

class Context;

class SceneClear : public Scene {
public:
    explicit SceneClear(Context* context);

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    int GetSceneId() override;

private:
    Context* context;
    int sceneId;
};
