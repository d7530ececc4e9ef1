#include "app/AppMain.h"

#include "app/ScreenDialog.h"
#include "app/WindowSettings.h"
#include "core/BitmapFont.h"
#include "core/SafeDelete.h"
#include "data/Data.h"
#include "data/chart/ChartLeadIn.h"
#include "effects/EffectMgr.h"
#include "input/Input.h"
#include "platform/files/ArchiveKey.h"
#include "platform/platform.h"
#include "scenes/SceneClear.h"
#include "scenes/SceneGame.h"
#include "scenes/SceneLoading.h"
#include "scenes/ScenePause.h"
#include "scenes/SceneSelect.h"
#include "scenes/SceneTitle.h"

namespace {

constexpr int fpsTextX = 530;
constexpr int fpsTextY = 460;
constexpr unsigned white = 0xFFFFFF;

} // namespace

AppMain::AppMain()
    : data(new Data()), effects(new EffectMgr()), title(new SceneTitle(this)), select(new SceneSelect(this)),
      game(new SceneGame(this)), loading(new SceneLoading(this)), pause(new ScenePause(this)),
      clear(new SceneClear(this)) {}

AppMain::~AppMain() {
    SafeDelete<Data>::GetInstance()(data);
    SafeDelete<EffectMgr>::GetInstance()(effects);
    SafeDelete<SceneTitle>::GetInstance()(title);
    SafeDelete<SceneSelect>::GetInstance()(select);
    SafeDelete<SceneGame>::GetInstance()(game);
    SafeDelete<SceneLoading>::GetInstance()(loading);
    SafeDelete<ScenePause>::GetInstance()(pause);
    SafeDelete<SceneClear>::GetInstance()(clear);
}

int AppMain::Startup(int) {
    windowStyle = 0;
    windowStyleAsking = 0;
    LoadWindowSettings();
    if (windowStyleAsking != 0) {
        ShowDialog(IDD_SELECT_SCREEN, ScreenDialogProc);
    }

    SetWindowed(1);
    switch (windowStyle) {
    case 2:
        SetWindowed(0);
        break;
    case 3:
        break;
    case 4:
        SetWindowScale(1.5, -1.0);
        break;
    case 5:
        SetWindowScale(2.0, -1.0);
        break;
    default:
        ShowMessageBox("WindowStyleの値が不正 #AppMain", "caution");
        ExitProgram(-1);
    }
    SetWindowTitle("ZELVONIA");
    SetLogEnabled(0);
    SetWindowIcon(IDI_ICON);
    InitPlatform();
    SelectBackBuffer(BackBuffer);
    SetRunInBackground(1);
    UseArchives(1);
    SetArchiveExtension("vrq");
    SetArchiveKey(ArchiveKey());

    if ((GetSystemMetrics(SM_DIGITIZER) & NID_MULTI_INPUT) != 0) {
        RegisterTouchWindow(GetMainWindow(), 0);
        SetWindowHook(TouchWindowHook);
        Input::GetInstance();
    }

    data->LoadSongList();
    data->LoadImages();
    data->LoadSounds();

    sceneStack.push_back(title);
    title->Initialize();
    return SetTextStyle(TextStyleAntialiasEdge);
}

void AppMain::Run() {
    while (RunFrame()) {
    }
}

bool AppMain::RunFrame() {
    if (PumpMessages() == 0 && PacedFrame()) {
        return true;
    }
    ClearScenes();
    return false;
}

int AppMain::RenderFrame() {
    return DrawFrame() ? 0 : -1;
}

Scene* AppMain::FrameScene() {
    return sceneStack.empty() ? nullptr : sceneStack.back();
}

void AppMain::DrawOverlay() {
    DrawFormattedTextAt(fpsTextX, fpsTextY, white, "FPS：%.2f", static_cast<double>(FrameRate().fps));
}

Scene* AppMain::SceneById(int id) {
    switch (id) {
    case SceneIdTitle:
        return title;
    case SceneIdSelect:
        return select;
    case SceneIdGame:
        return game;
    case SceneIdLoading:
        return loading;
    case SceneIdPause:
        return pause;
    case SceneIdClear:
        return clear;
    default:
        return nullptr;
    }
}

void AppMain::PushScene(int id) {
    Scene* scene = SceneById(id);
    if (scene == nullptr) {
        return;
    }
    sceneStack.push_back(scene);
    sceneStack.back()->Initialize();
}

void AppMain::PopScene() {
    if (sceneStack.empty()) {
        return;
    }
    sceneStack.back()->Finalize();
    sceneStack.pop_back();
}

void AppMain::ChangeScene(int id) {
    PopScene();
    PushScene(id);
}

void AppMain::ReturnScene(int id) {
    // An empty stack from the start is "not found" as well.
    while (sceneStack.empty() || sceneStack.back()->GetSceneId() != id) {
        PopScene();
        if (sceneStack.empty()) {
            ShowMessageBox("From AppMain::ReturnScene\n指定されたシーンが見つかりませんでした。", "caution");
            return;
        }
        sceneStack.back()->Initialize();
    }
}

void AppMain::ResetScene(int id) {
    ClearScenes();
    PushScene(id);
}

void AppMain::ClearScenes() {
    while (!sceneStack.empty()) {
        PopScene();
    }
}

Data* AppMain::GetData() {
    return data;
}

DataLoader* AppMain::GetDataLoader() {
    return data;
}

SceneSelectAccesser* AppMain::GetSceneSelectAccesser() {
    return select;
}

EffectRegister* AppMain::GetEffectRegister() {
    return effects;
}

SceneGameAccesser* AppMain::GetSceneGameAccesser() {
    return game;
}

int AppMain::GetChartLeadIn(double) {
    return ChartLeadIn(data->notes);
}

int AppMain::DrawFontText(int x, int y, const char* text, int r, int g, int b) {
    return DrawBitmapText(data->imgFonts, x, y, text, r, g, b);
}
