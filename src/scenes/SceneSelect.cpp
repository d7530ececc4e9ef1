#include "scenes/SceneSelect.h"

#include "app/Context.h"
#include "input/Input.h"

SceneSelect::SceneSelect(Context* context) : context(context), sceneId(SceneIdSelect) {}

SceneSelect::~SceneSelect() = default;

void SceneSelect::Initialize() {}

void SceneSelect::Finalize() {}

// Until the wheel exists the screen is empty and X goes back to the title.
void SceneSelect::Update() {
    Input::GetInstance().Update();
    if (Input::GetInstance().GetPadHeld(PadButton2) == 1) {
        context->PopScene();
    }
}

void SceneSelect::Draw() {}

int SceneSelect::GetSceneId() { return sceneId; }

std::int32_t SceneSelect::GetBgmHandle() { return 0; }
std::int32_t SceneSelect::GetMusicIndex() { return 0; }
std::int32_t SceneSelect::GetDifficulty() { return 0; }
std::int32_t SceneSelect::IsDemoPlay() { return 0; }
std::int32_t SceneSelect::GetDemoMusicIndex() { return 0; }
std::int32_t SceneSelect::GetDemoDifficulty() { return 0; }
std::int32_t SceneSelect::GetSpeedIndex() { return 1; }
