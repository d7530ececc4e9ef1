#pragma once

// SceneId values: what PushScene takes and GetSceneId returns.
enum SceneId : int {
    SceneIdTitle = 0,
    SceneIdSelect = 1,
    SceneIdGame = 2,
    SceneIdLoading = 3,
    SceneIdPause = 4,
    SceneIdClear = 5,
    SceneIdCalibration = 6,
    SceneIdOptions = 7,
    SceneIdInputTest = 8,
};

// No virtual destructor on purpose: AppMain deletes every scene through its concrete type.
class Scene {
public:
    virtual void Initialize() = 0;
    virtual void Finalize() = 0;
    virtual void Update() = 0;
    virtual void Draw() = 0;
    virtual int GetSceneId() = 0;

protected:
    ~Scene() = default;
};
