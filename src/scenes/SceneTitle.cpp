/*
 * Runs the title screen as a loop of three phases: a black cover fades off the picture, the music
 * plays while a key is awaited, then cover and music fade out together before the select scene is
 * pushed. Update refreshes the input and runs the one method that fits phase. The phases share
 * phaseCount, which is set back to 0 whenever one hands over to the next. Draw lays the cover over
 * the picture at the opacity the updates left.
 */
#include "scenes/SceneTitle.h"

#include "core/Context.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/Screen.h"
#include "platform/platform.h"

namespace {

constexpr int fadeSteps = 32; // a fade lasts fadeSteps + 1 updates
constexpr int fadeStep = 8;   // opacity and volume change per update
constexpr int fullVolume = 255;
constexpr int opaque = 255;
constexpr unsigned black = 0x000000;

} // namespace

SceneTitle::SceneTitle(Context* context)
    : context(context), sceneId(SceneIdTitle), phaseCount(0), phase(TitleFadeIn), coverAlpha(opaque),
      bgmVolume(fullVolume) {}

void SceneTitle::Initialize() {
    phaseCount = 0;
    phase = TitleFadeIn;
    coverAlpha = opaque;
    bgmVolume = fullVolume;
}

void SceneTitle::Finalize() {}

void SceneTitle::Update() {
    Input::GetInstance().Update();
    switch (phase) {
    case TitleFadeIn:
        UpdateFadeIn();
        break;
    case TitleWait:
        UpdateWait();
        break;
    case TitleFadeOut:
        UpdateFadeOut();
        break;
    default:
        break;
    }
}

void SceneTitle::UpdateFadeIn() {
    // Runs 33 times in a fade, so the cover goes from 255 to 255 - 33 * 8 = -9; the fade out adds
    // the same 264 and ends on exactly 255.
    coverAlpha -= fadeStep;
    if (phaseCount == fadeSteps) {
        phaseCount = 0;
        phase = TitleWait;
        return;
    }
    ++phaseCount;
}

void SceneTitle::UpdateWait() {
    Data* data = context->GetData();
    if (phaseCount == 0) {
        // Every arrival here starts the music from its beginning.
        bgmVolume = fullVolume;
        SetSoundVolume(data->seTitleBGM, data->settings.MusicLevel(fullVolume));
        StartSound(data->seTitleBGM, PlayLoop, 1);
    }
    Input& input = Input::GetInstance();
    if (input.GetPadHeld(PadButton1) == 1) {
        phaseCount = 0;
        StartSound(data->seEnter, PlayBackground, 1);
        phase = TitleFadeOut;
        return;
    }
    if (input.GetPadHeld(PadButton9) == 1) {
        context->ClearScenes();
        return;
    }
    ++phaseCount;
}

void SceneTitle::UpdateFadeOut() {
    Data* data = context->GetData();
    coverAlpha += fadeStep;
    bgmVolume -= fadeStep;
    SetSoundVolume(data->seTitleBGM, data->settings.MusicLevel(bgmVolume));
    if (phaseCount == fadeSteps) {
        phaseCount = 0;
        HaltSound(data->seTitleBGM);
        // With the cover back at 255, a return to this scene fades in again even without
        // Initialize.
        phase = TitleFadeIn;
        context->PushScene(SceneIdSelect);
        return;
    }
    ++phaseCount;
}

void SceneTitle::Draw() {
    DrawImage(0, 0, context->GetData()->imgBackTitle, 1);
    SetBlendMode(BlendNone, 0);
    SetBlendMode(BlendAlpha, coverAlpha);
    DrawRectangle(0, 0, ScreenWidth, ScreenHeight, black, 1);
    SetBlendMode(BlendNone, 0);
}

int SceneTitle::GetSceneId() {
    return sceneId;
}
