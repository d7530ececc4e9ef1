/*
 * Answers with the pause scene's id; its update and draw steps do nothing.
 */
#include "play/ScenePause.h"

ScenePause::ScenePause(Context* context) : context(context), sceneId(SceneIdPause) {}

void ScenePause::Initialize() {}

void ScenePause::Finalize() {}

void ScenePause::Update() {}

void ScenePause::Draw() {}

int ScenePause::GetSceneId() { return sceneId; }
