/*
 * Offers three choices over a stopped play and carries out the chosen one. UpdateMenu reads the
 * keys while no action is pending; resuming pops the scene at once, while restart and return set
 * an action that Update then runs as a fade to black. When the fade ends, Update changes the scene
 * stack. The timer and fadeAlpha advance together during the fade, so the picture is black when
 * the scenes change.
 */
#include "scenes/ScenePause.h"

#include "core/Context.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/Screen.h"
#include "platform/platform.h"
#include "scenes/PressedKeys.h"

namespace {

constexpr int ItemCount = 3;
constexpr int ItemResume = 0;
constexpr int ItemRestart = 1;
constexpr int ActionDoneAt = 32; // timer value at which a pending action completes
constexpr int FadeStep = 8;

} // namespace

ScenePause::ScenePause(Context* context)
    : context(context), sceneId(SceneIdPause), cursor(0), framesShown(0), action(ActionNone), timer(0),
      fadeAlpha(0) {}

void ScenePause::Initialize() {
    cursor = 0;
    framesShown = 0;
    action = ActionNone;
    timer = 0;
    fadeAlpha = 0;
}

void ScenePause::Finalize() {}

void ScenePause::Update() {
    Input::GetInstance().Update();
    // The menu is read only while no action is pending, so a choice cannot be changed during its
    // fade.
    if (action == ActionNone && UpdateMenu()) {
        return;
    }
    if (action == ActionRestart) {
        // The fade starts in the same update as the choice, with timer already at 1. Its 32nd
        // update finds timer at 32 and has brought fadeAlpha to 32 * 8 = 256, fully black.
        fadeAlpha += FadeStep;
        if (timer == ActionDoneAt) {
            // The play scene is pushed again over its earlier entry; its Initialize starts afresh.
            context->PopScene();
            context->PushScene(SceneIdGame);
            context->PushScene(SceneIdLoading);
            return;
        }
        timer += 1;
    } else if (action == ActionReturn) {
        fadeAlpha += FadeStep;
        if (timer == ActionDoneAt) {
            context->ReturnScene(SceneIdSelect);
            // Pushed after the return so that the loading screen lies on top of the select scene.
            context->PushScene(SceneIdLoading);
            return;
        }
        timer += 1;
    }
    framesShown += 1;
}

bool ScenePause::UpdateMenu() {
    const Data* data = context->GetData();
    if (Pressed(PadDown)) {
        StartSound(data->seSelect, PlayBackground, 1);
        cursor = (cursor + 1) % ItemCount;
    }
    if (Pressed(PadUp)) {
        StartSound(data->seSelect, PlayBackground, 1);
        // Adding 2 is one step up in a ring of 3: item 0 goes to 2, and item 2 to 1.
        cursor = (cursor + 2) % ItemCount;
    }
    if (Pressed(PadButton1)) {
        StartSound(data->seCancel, PlayBackground, 1);
        if (cursor == ItemResume) {
            context->PopScene();
            return true;
        }
        // The timer also counts updates spent in the menu. Without this reset it could already be
        // past 32, and the equality test that ends the fade would not be met.
        timer = 0;
        action = cursor == ItemRestart ? ActionRestart : ActionReturn;
    }
    if (Pressed(PadButton2)) {
        context->PopScene();
        return true;
    }
    // The Escape press that opened the menu belongs to the play scene.
    if (framesShown > 0 && Pressed(PadButton9)) {
        context->PopScene();
        return true;
    }
    timer += 1;
    return false;
}

void ScenePause::Draw() {
    static constexpr TextId Captions[ItemCount] = {TextId::PauseResume, TextId::PauseRestart,
                                                   TextId::PauseToSelect};
    // The captions differ in width between the languages, so each has its own left edge to look
    // centred.
    static constexpr int CaptionX[ItemCount] = {270, 290, 270};
    static constexpr int EnglishCaptionX[ItemCount] = {256, 292, 240};
    const Data* data = context->GetData();
    const bool english = data->settings.language == Language::English;
    SetFilterMode(FilterBilinear);
    for (int i = 0; i < ItemCount; ++i) {
        SetBlendMode(BlendAlpha, i == cursor ? 255 : 100);
        DrawImageRotated(320, 176 + 64 * i, 1.0, 0.0, data->imgPause[i], 1, 0);
    }
    SetBlendMode(BlendNone, 0);
    DrawTextAt(270, 100, "- PAUSE -", 0xFFFFFF, 0);
    DrawTextAt(english ? EnglishCaptionX[cursor] : CaptionX[cursor], 380,
               data->settings.Text(Captions[cursor]), 0xFFFFFF, 0);
    SetBlendMode(BlendAlpha, fadeAlpha);
    DrawRectangle(0, 0, ScreenWidth, ScreenHeight, 0, 1);
    SetBlendMode(BlendNone, 0);
    SetFilterMode(FilterNearest);
}

int ScenePause::GetSceneId() {
    return sceneId;
}
