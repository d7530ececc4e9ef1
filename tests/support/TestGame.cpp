/*
 * Sets up a throw-away game folder as the current directory and drives an AppMain in it, frame by
 * frame, on a HeadlessBackend. Keys go in through the backend, and results are read from the app's
 * scene stack. StepUntil and Press advance the game through Step, which remembers in `ended` that
 * RunFrame reported the end. Construction installs the backend and creates the app, Start runs its
 * start-up, and stepping follows.
 */
#include "TestGame.h"

#include "core/SafeDelete.h"
#include "core/Scene.h"
#include "input/Input.h"
#include "platform/platform.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr const char* defaultSystemIni = "[Config]\n"
                                         "WIN_STYLE=3\n"
                                         "WIN_STYLE_ASKING=0\n"
                                         "KEY_0=33\n"
                                         "KEY_1=36\n"
                                         "KEY_2=32\n"
                                         "KEY_3=37\n";

// mkdtemp creates the folder and overwrites the six X's in place, so the mutable string returned
// here holds the real name.
std::string MakeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvonia-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary game folder");
    }
    return pattern;
}

} // namespace

TempGameFolder::TempGameFolder()
    : path(MakeTemporaryFolder()), previousDirectory(std::filesystem::current_path().string()) {
    WriteFile("system.ini", defaultSystemIni);
    std::filesystem::create_directories(path + "/dat/point");
    // The switch comes last because previousDirectory must already hold the old folder for the
    // destructor to return to.
    std::filesystem::current_path(path);
}

TempGameFolder::~TempGameFolder() {
    std::error_code error;
    // Leaves the folder before deleting it. The error_code overloads report failure without
    // throwing out of the destructor.
    std::filesystem::current_path(previousDirectory, error);
    std::filesystem::remove_all(path, error);
}

void TempGameFolder::WriteFile(const std::string& relativePath, const std::string& contents) const {
    const std::filesystem::path file = std::filesystem::path(path) / relativePath;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the contents are written out
    // before the caller goes on.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << contents;
}

void TempGameFolder::CopyDat(const std::string& from) const {
    std::filesystem::copy(from, path + "/dat",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

std::string PlayFixtureDat() {
    return std::string(ZELVONIA_FIXTURES) + "/play/game/dat";
}

std::string TempGameFolder::ReadFile(const std::string& relativePath) const {
    std::ifstream file(std::filesystem::path(path) / relativePath, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

TestGame::TestGame() : backend(new HeadlessBackend()), app(nullptr) {
    // Ownership goes into the unique_ptr; `backend` stays a plain pointer for steering. This
    // precedes AppMain, which is thus constructed with the backend installed.
    InstallBackend(std::unique_ptr<HeadlessBackend>(backend));
    Input::GetInstance() = Input();
    app = new AppMain();
}

TestGame::~TestGame() {
    // The app is deleted while the backend is still installed. The folder, a member, is removed
    // after this body.
    ShutdownPlatform();
    SafeDelete<AppMain>::GetInstance()(app);
    InstallBackend(nullptr);
}

void TestGame::Start() {
    Input::GetInstance() = Input();
    app->Startup(0);
}

// The condition is checked before each frame and once after the last: a limit of 3 means up to
// three frames and four checks. A limit of 0 checks without stepping. If a frame ends the game,
// the result is false without another check.
bool TestGame::StepUntil(const std::function<bool()>& condition, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (condition()) {
            return true;
        }
        if (!Step()) {
            return false;
        }
    }
    return condition();
}

bool TestGame::Step(int frames) {
    // Once `ended` is set RunFrame is not called again: Step(5) on a game ending in its third
    // frame runs three.
    for (int i = 0; i < frames && !ended; ++i) {
        ended = !app->RunFrame();
    }
    return !ended;
}

bool TestGame::Press(int key) {
    backend->SetKeyDown(key, true);
    const bool running = Step();
    // No frame runs after the release, so two Press calls in a row for one key have no frame with
    // the key up between them.
    backend->SetKeyDown(key, false);
    return running;
}

void TestGame::Hold(int key) {
    backend->SetKeyDown(key, true);
}

void TestGame::Release(int key) {
    backend->SetKeyDown(key, false);
}

int TestGame::TopSceneId() const {
    const auto& stack = app->SceneStack();
    return stack.empty() ? -1 : stack.back()->GetSceneId();
}

std::vector<int> TestGame::StackIds() const {
    std::vector<int> ids;
    for (Scene* scene : app->SceneStack()) {
        ids.push_back(scene->GetSceneId());
    }
    return ids;
}
