#include "scenes/SceneLoading.h"

SceneLoading::SceneLoading(Context* context) : context(context), sceneId(SceneIdLoading) {}

void SceneLoading::Initialize() {}

void SceneLoading::Finalize() {}

void SceneLoading::Update() {}

void SceneLoading::Draw() {}

int SceneLoading::GetSceneId() { return sceneId; }
