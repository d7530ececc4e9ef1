/*
 * A scene that does nothing when called except report its id, SceneIdClear.
 */
#include "scenes/SceneClear.h"

SceneClear::SceneClear(Context* context) : context(context), sceneId(SceneIdClear) {}

void SceneClear::Initialize() {}

void SceneClear::Finalize() {}

void SceneClear::Update() {}

void SceneClear::Draw() {}

int SceneClear::GetSceneId() { return sceneId; }
