/*
 * Stores the lead-in it is given and answers with the game scene's id; its scene steps do nothing,
 * and judge counts, combo and score read 0.
 */
#include "play/SceneGame.h"

SceneGame::SceneGame(Context* context) : context(context), sceneId(SceneIdGame), leadIn(0) {}

SceneGame::~SceneGame() = default;

void SceneGame::Initialize() {}

void SceneGame::Finalize() {}

void SceneGame::Update() {}

void SceneGame::Draw() {}

int SceneGame::GetSceneId() { return sceneId; }

std::int32_t SceneGame::GetJudgeCount(int) { return 0; }
std::int32_t SceneGame::GetMaxCombo() { return 0; }
std::int32_t SceneGame::GetScore() { return 0; }
void SceneGame::SetLeadIn(std::int32_t value) { leadIn = value; }
