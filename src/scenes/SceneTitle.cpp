#include "scenes/SceneTitle.h"

SceneTitle::SceneTitle(Context* context) : context(context), sceneId(SceneIdTitle) {}

void SceneTitle::Initialize() {}

void SceneTitle::Finalize() {}

void SceneTitle::Update() {}

void SceneTitle::Draw() {}

int SceneTitle::GetSceneId() { return sceneId; }
