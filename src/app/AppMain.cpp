/*
 * Starts the game, runs its frame loop and moves control between scenes through a stack. Startup
 * reads the settings, opens the window, loads the data and puts the title on the stack; frames
 * then run until the loop ends, when the remaining scenes are finalised. There is one long-lived
 * object per scene, so the stack holds borrowed pointers and a scene is initialised again whenever
 * it is pushed. Scenes ask for each other by id. The window style is shared between startup and
 * the full-screen keys.
 */
#include "app/AppMain.h"

#include "app/ScreenDialog.h"
#include "core/BitmapFont.h"
#include "core/SafeDelete.h"
#include "core/settings/SystemIni.h"
#include "core/settings/WindowSettings.h"
#include "data/chart/ChartLeadIn.h"
#include "data/replay/ReplayDesk.h"
#include "data/replay/ReplayStore.h"
#include "data/scores/HighScoreFile.h"
#include "data/scores/TitleListFile.h"
#include "effects/EffectMgr.h"
#include "gamedata/Data.h"
#include "import/writer/SongFolderBuilder.h"
#include "input/Input.h"
#include "online/OnlineService.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/archive/ArchiveKey.h"
#include "platform/platform.h"
#include "scenes/SceneLoading.h"
#include "scenes/ScenePause.h"
#include "scenes/SceneTitle.h"
#include "scenes/game/SceneGame.h"
#include "scenes/menus/SceneCalibration.h"
#include "scenes/menus/SceneInputTest.h"
#include "scenes/menus/SceneOptions.h"
#include "scenes/result/SceneClear.h"
#include "scenes/select/SceneSelect.h"

#include <cstdio>

namespace {

constexpr int fpsTextX = 530;
constexpr int fpsTextY = 460;
constexpr unsigned white = 0xFFFFFF;

} // namespace

// Members are built in the order the class declares them: `data` and `effects` exist before the
// first scene, but `replays` is not yet set while the scenes are constructed. A scene's
// constructor may keep `this` but must not ask it for members declared later.
AppMain::AppMain()
    : data(new Data()), effects(new EffectMgr()), title(new SceneTitle(this)), select(new SceneSelect(this)),
      game(new SceneGame(this)), loading(new SceneLoading(this)), pause(new ScenePause(this)),
      clear(new SceneClear(this)), calibration(new SceneCalibration(this)), options(new SceneOptions(this)),
      inputTest(new SceneInputTest(this)), replays(new ReplayDesk()) {}

// `data` goes first, so no scene's destructor may reach for it. The online service, a unique_ptr,
// is destroyed only after this body has run.
AppMain::~AppMain() {
    SafeDelete<Data>::GetInstance()(data);
    SafeDelete<EffectMgr>::GetInstance()(effects);
    SafeDelete<SceneTitle>::GetInstance()(title);
    SafeDelete<SceneSelect>::GetInstance()(select);
    SafeDelete<SceneGame>::GetInstance()(game);
    SafeDelete<SceneLoading>::GetInstance()(loading);
    SafeDelete<ScenePause>::GetInstance()(pause);
    SafeDelete<SceneClear>::GetInstance()(clear);
    SafeDelete<SceneCalibration>::GetInstance()(calibration);
    SafeDelete<SceneOptions>::GetInstance()(options);
    SafeDelete<SceneInputTest>::GetInstance()(inputTest);
    SafeDelete<ReplayDesk>::GetInstance()(replays);
}

int AppMain::Startup(int) {
    // Left by a save that was cut short, or planted: never read, never written through.
    RemoveStaleTemporaryFiles(".", SystemIni::FileName);
    RemoveStaleHighScoreFiles();
    RemoveStaleReplayFiles();
    RemoveStaleImportFolders(); // an import killed half-way
    RemoveStaleTitleListFiles();
    // No case below accepts 0, so a style that nothing sets ends in the message and the exit.
    windowStyle = 0;
    windowStyleAsking = 0;
    LoadWindowSettings();
    // Loaded before the style is checked, because the error messages below take their text from
    // these settings.
    data->settings = LoadSettings();
    if (windowStyleAsking != 0) {
        ShowDialog(IDD_SELECT_SCREEN, ScreenDialogProc);
    }

    // A window is the starting point: style 2 turns it off, 3 keeps it as it is, and 4 and 5 scale
    // it by 1.5 and 2.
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
        ShowMessageBox(data->settings.Text(TextId::InvalidWindowStyle), "caution");
        ExitProgram(-1);
    }
    // Starting in full screen leaves `windowedStyle` at its default of 3, which is then what the
    // full-screen keys return to.
    if (windowStyle != FullScreenStyle) {
        windowedStyle = windowStyle;
    }
    SetWindowTitle("ZELVONIA");
    SetLogEnabled(0);
    SetWindowIcon(IDI_ICON);
    SetRenderer(RendererSetting().c_str());
    // A game running on without its window could be neither seen nor closed.
    if (InitPlatform() != 0) {
        ShowMessageBox(data->settings.Text(TextId::NoWindow), "caution"); // also on stderr
        ExitProgram(1);
    }
    SelectBackBuffer(BackBuffer);
    SetRunInBackground(1);
    // The archive settings come before the data loads below, so they are in force when the first
    // song, image or sound is read.
    UseArchives(1);
    SetArchiveExtension("vrq");
    SetArchiveKey(ArchiveKey());

    // Touch is set up only where Windows reports a digitizer that takes several contacts at once.
    // The main window must exist by now, as its handle is registered.
    if ((GetSystemMetrics(SM_DIGITIZER) & NID_MULTI_INPUT) != 0) {
        RegisterTouchWindow(GetMainWindow(), 0);
        SetWindowHook(TouchWindowHook);
        Input::GetInstance();
    }

    data->LoadSongList();
    data->LoadImages();
    data->LoadSounds();
    data->ApplyEffectVolume();
    ApplyOnlineSettings();

    sceneStack.push_back(title);
    title->Initialize();
    return SetTextStyle(TextStyleAntialiasEdge);
}

void AppMain::ApplyOnlineSettings() {
    // The old service is destroyed before the next is built; assigning the new one alone would let
    // both exist for a moment. Pointers taken from GetOnline earlier are invalid after this, and
    // it returns null while the setting is off.
    online.reset(); // what it had not sent stays in the outbox for the next one
    if (data->settings.online) {
        online = std::make_unique<OnlineService>(data->settings);
    }
}

void AppMain::Run() {
    while (RunFrame()) {
    }
}

bool AppMain::RunFrame() {
    // A nonzero result from PumpMessages skips the frame. Either way of ending reaches
    // ClearScenes, so no scene is left without its Finalize.
    if (PumpMessages() == 0 && PacedFrame()) {
        return true;
    }
    ClearScenes();
    return false;
}

void AppMain::BeginFrame() {
    CheckFullScreenKeys();
}

void AppMain::CheckFullScreenKeys() {
    unsigned char states[KeyCodeCount] = {};
    GetAllKeyStates(states);
    const bool alt = states[keys::LeftAlt] != 0 || states[keys::RightAlt] != 0;
    const bool down = states[keys::F11] != 0 || (alt && states[keys::Return] != 0);
    // Acts only on the change from up to down: keys held for 30 frames switch once, not 30 times.
    if (down && !fullScreenKeysDown) {
        if (windowStyle == FullScreenStyle) {
            ApplyWindowStyle(windowedStyle);
        } else {
            // Noted before the switch, so that going full screen from style 4 leads back to 4.
            windowedStyle = windowStyle;
            ApplyWindowStyle(FullScreenStyle);
        }
        SaveWindowSettings();
    }
    // Stored on every call, also when nothing is pressed; the release is what lets the next press
    // count.
    fullScreenKeysDown = down;
}

int AppMain::RenderFrame() {
    return DrawFrame() ? 0 : -1;
}

Scene* AppMain::FrameScene() {
    // The check is needed because back() on an empty deque is undefined.
    return sceneStack.empty() ? nullptr : sceneStack.back();
}

void AppMain::DrawOverlay() {
    if (data->settings.showFps) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The format comes from the settings' texts, so the compiler cannot check it, and the
        // warning is silenced for this call alone. The text must take exactly one argument, a
        // double.
        DrawFormattedTextAt(fpsTextX, fpsTextY, white, data->settings.Text(TextId::FrameRate),
                            static_cast<double>(FrameRate().fps));
#pragma GCC diagnostic pop
    }
}

// A new scene needs a case here besides its creation and deletion above. Null for an unknown id is
// what PushScene relies on to refuse it.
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
    case SceneIdCalibration:
        return calibration;
    case SceneIdOptions:
        return options;
    case SceneIdInputTest:
        return inputTest;
    default:
        return nullptr;
    }
}

void AppMain::PushScene(int id) {
    Scene* scene = SceneById(id);
    if (scene == nullptr) {
        ReportMisuse(StackMisuse::UnknownId, id);
        return;
    }
    // Pushed before Initialize, so the scene is already on top if it looks at the stack. The scene
    // beneath is not finalised; it stays as it was.
    sceneStack.push_back(scene);
    sceneStack.back()->Initialize();
}

void AppMain::PopScene() {
    if (sceneStack.empty()) {
        ReportMisuse(StackMisuse::EmptyPop, 0);
        return;
    }
    // Finalize runs while the scene is still on top. The scene uncovered is not initialised here;
    // ReturnScene does that itself.
    sceneStack.back()->Finalize();
    sceneStack.pop_back();
}

// The pop comes before the id is looked up, so `id` must be a known one to leave a scene in the
// old one's place.
void AppMain::ChangeScene(int id) {
    PopScene();
    PushScene(id);
}

// Initialises each scene it uncovers, also those it only passes through. With title, select, game
// and pause stacked, a return to select pops pause, initialises game, pops game and initialises
// select. If the scene is already on top, nothing happens; if it is nowhere, the stack ends up
// empty.
void AppMain::ReturnScene(int id) {
    // An empty stack from the start is "not found" as well.
    while (sceneStack.empty() || sceneStack.back()->GetSceneId() != id) {
        PopScene();
        if (sceneStack.empty()) {
            ShowMessageBox(data->settings.Text(TextId::SceneNotFound), "caution");
            return;
        }
        sceneStack.back()->Initialize();
    }
}

void AppMain::ReportMisuse(StackMisuse kind, int id) {
    // One flag per kind, not per id: after one unknown id, a different one is not reported either.
    bool& reported = misuseReported[static_cast<int>(kind)];
    if (reported) {
        return;
    }
    reported = true;
    switch (kind) {
    case StackMisuse::UnknownId:
        std::fprintf(stderr, "scene stack: no scene has the id %d; nothing pushed (said once)\n", id);
        break;
    case StackMisuse::EmptyPop:
        std::fprintf(stderr, "scene stack: pop of an empty stack ignored (said once)\n");
        break;
    // Count only sizes the flag array and is never reported.
    case StackMisuse::Count:
        break;
    }
}

// Finalises the whole stack, top first, before the new scene is initialised, so the two never
// overlap.
void AppMain::ResetScene(int id) {
    ClearScenes();
    PushScene(id);
}

void AppMain::ClearScenes() {
    // Testing for empty first keeps PopScene from reporting a misuse.
    while (!sceneStack.empty()) {
        PopScene();
    }
}

Data* AppMain::GetData() {
    return data;
}

// The same object as GetData returns, seen through a narrower interface; the caller does not own
// it.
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

// The argument is ignored: the lead-in is worked out from the notes `data` holds at the time of
// the call.
int AppMain::GetChartLeadIn(double) {
    return ChartLeadIn(data->notes);
}

int AppMain::DrawFontText(int x, int y, const char* text, int r, int g, int b) {
    return DrawBitmapText(data->imgFonts, x, y, text, r, g, b);
}
