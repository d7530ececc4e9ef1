/*
 * Declares one object with two faces: a Scene to be initialized, updated, drawn and finalized, and
 * a SceneGameAccesser that gives judge counts, combo and score and takes the lead-in.
 */
#pragma once
#include "app/Scene.h"
#include "app/SceneGameAccesser.h"

class Context;

class SceneGame : public Scene, public SceneGameAccesser {
public:
    explicit SceneGame(Context* context);
    ~SceneGame();

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    int GetSceneId() override;

    std::int32_t GetJudgeCount(int index) override;
    std::int32_t GetMaxCombo() override;
    std::int32_t GetScore() override;
    void SetLeadIn(std::int32_t value) override;

private:
    Context* context;
    int sceneId;
    std::int32_t leadIn;
};
