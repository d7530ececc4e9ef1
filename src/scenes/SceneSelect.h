#pragma once
#include "app/Scene.h"
#include "app/SceneSelectAccesser.h"

class Context;

class SceneSelect : public Scene, public SceneSelectAccesser {
public:
    explicit SceneSelect(Context* context);
    ~SceneSelect();

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    int GetSceneId() override;

    std::int32_t GetBgmHandle() override;
    std::int32_t GetMusicIndex() override;
    std::int32_t GetDifficulty() override;
    std::int32_t IsDemoPlay() override;
    std::int32_t GetDemoMusicIndex() override;
    std::int32_t GetDemoDifficulty() override;
    std::int32_t GetSpeedIndex() override;

private:
    Context* context;
    int sceneId;
};
