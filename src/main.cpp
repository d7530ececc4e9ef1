/*
 * Reads the command line and starts the game or one of its tools. main answers --version and
 * --help by itself, takes off a leading --game-folder and leaves the rest to RunOption. There the
 * order matters: relative file names are made absolute while the working directory is still the
 * caller's, then EnterFolders changes to the game folder, and only then does the game or the
 * folder tool run. Running the game also needs a backend installed before AppMain is created. A
 * command line that is not understood ends with the usage text and exit code 2.
 */
#include "app/AppMain.h"
#include "core/SafeDelete.h"
#include "core/settings/SystemIni.h"
#include "import/Importer.h"
#include "platform/backend.h"
#include "platform/files/GameFolders.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/platform.h"
#include "platform/sdl/SdlBackend.h"
#include "tools/Tools.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int usageExitCode = 2;

constexpr const char* UsageText =
    "usage: zelvonia [--game-folder DIR]                play the game\n"
    "       zelvonia --headless --frames N              run N frames without window or sound\n"
    "       zelvonia --screenshot FILE --frames N       run N frames and save the last one as a PNG\n"
    "       zelvonia --check-songs                      list the problems of every song\n"
    "       zelvonia --dump-chart TITLE DIFFICULTY [SPEED]\n"
    "       zelvonia --autoplay TITLE DIFFICULTY [--speed F] [--record FILE]\n"
    "       zelvonia --replay FILE                      re-judge a replay and print its result\n"
    "       zelvonia --submit REPLAY                    send a replay to the score server\n"
    "       zelvonia --leaderboard TITLE DIFFICULTY     print a chart's board on the score server\n"
    "       zelvonia --import [--jobs N] [--again] PATH...\n"
    "                                                   import .sm/.ssc songs and packs, osu!mania sets\n"
    "       zelvonia --pack DIR [OUT]                   build dat.vrq from a folder\n"
    "       zelvonia --version | --help\n"
    "\n"
    "--game-folder DIR (or ZELVONIA_GAME_FOLDER=DIR) goes before the other options and makes DIR the\n"
    "folder of the player's songs, scores and settings. Without it an installed game uses\n"
    "$XDG_DATA_HOME/zelvonia (~/.local/share/zelvonia) and reads what that folder lacks from the data\n"
    "it was installed with; a game built from source uses the working directory.\n";

// Returns the exit code so that callers can write `return Usage()`. The text goes to stderr here,
// while --help prints the same text to stdout and succeeds.
int Usage() {
    std::fputs(UsageText, stderr);
    return usageExitCode;
}

// A positive frame count, or -1.
int ParseFrames(const std::string& text) {
    char* end = nullptr;
    const long frames = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "600x" leaves `end` at the 'x' and is refused. The upper
    // limit keeps the cast to int lossless and also catches the LONG_MAX that strtol gives on
    // overflow.
    if (text.empty() || *end != '\0' || frames <= 0 || frames > 100000000) {
        return -1;
    }
    return static_cast<int>(frames);
}

// Start-up, then at most `frames` frames of the main loop (all of it when frames < 0), then the end.
void RunGame(int frames) {
    AppMain* app = new AppMain();
    app->Startup(0);
    if (frames < 0) {
        app->Run();
    } else {
        // The frame runs inside the loop condition, after the count is checked, so no frame beyond
        // `frames` is started; a false from RunFrame ends the loop early.
        for (int i = 0; i < frames && app->RunFrame(); ++i) {
        }
        // This branch does not go through Run, so it clears the scenes itself, while the platform
        // is still up.
        app->ClearScenes();
    }
    // The platform is shut down before the app object is deleted; RunScreenshot keeps the same
    // order.
    ShutdownPlatform();
    SafeDelete<AppMain>::GetInstance()(app);
}

int RunHeadless(int frames) {
    InstallBackend(std::make_unique<HeadlessBackend>());
    // HeadlessExit lets code deep inside the game end the run with an exit code of its own; a run
    // that returns normally gives 0.
    try {
        RunGame(frames);
    } catch (const HeadlessExit& exit) {
        return exit.code;
    }
    return 0;
}

int RunScreenshot(const std::string& file, int frames) {
    auto owned = std::make_unique<SdlBackend>();
    // InstallBackend takes over the ownership, so this plain pointer is kept for SaveScreenshot
    // and must not be used once the backend is gone.
    SdlBackend* backend = owned.get();
    InstallBackend(std::move(owned));
    AppMain* app = new AppMain();
    app->Startup(0);
    for (int i = 0; i < frames && app->RunFrame(); ++i) {
    }
    // Saved after the last frame and before the scenes are cleared, which is why RunGame is not
    // used here. The outcome is only remembered, so that the shutdown below also runs after a
    // failed save.
    const bool saved = backend->SaveScreenshot(file);
    app->ClearScenes();
    ShutdownPlatform();
    SafeDelete<AppMain>::GetInstance()(app);
    if (!saved) {
        std::fprintf(stderr, "zelvonia: could not write %s\n", file.c_str());
        return 1;
    }
    return 0;
}

// The player's folder and, installed, the shipped one; the tools' own paths are taken before the
// working directory changes. A game started from a menu has no terminal: it also says so in a box.
bool EnterFolders(const std::string& chosen, bool showBox) {
    std::string problem;
    if (EnterGameFolders(GameFoldersOfThisProgram(chosen), SystemIni::FileName, problem)) {
        return true;
    }
    if (showBox) {
        ShowMessageBox(problem.c_str(), "caution"); // also on stderr
    } else {
        std::fprintf(stderr, "zelvonia: %s\n", problem.c_str());
    }
    return false;
}

// The paths a tool is given are named from where the command was given; options and their values stay.
void NameFilesFromHere(const std::string& option, std::vector<std::string>& rest) {
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // The number after --jobs is not a path: of `--import --jobs 4 packs` only "packs" is made
        // absolute.
        const bool jobsValue = i > 0 && rest[i - 1] == "--jobs";
        const bool importPath = option == "--import" && !rest[i].starts_with("--") && !jobsValue;
        const bool replayFile = (option == "--replay" || option == "--submit") && i == 0;
        // Only the value right after --record is a file; the title, the difficulty and the speed
        // of an autoplay stay as typed.
        const bool recordFile = option == "--autoplay" && i > 0 && rest[i - 1] == "--record";
        if (importPath || replayFile || recordFile) {
            rest[i] = AbsolutePath(rest[i]);
        }
    }
}

using Tool = int (*)(const std::vector<std::string>&);

// The tools that run in the game folder, by their option.
Tool FolderTool(const std::string& option) {
    static const std::vector<std::pair<std::string, Tool>> tools = {
        {"--check-songs", RunCheckSongs}, {"--dump-chart", RunDumpChart}, {"--autoplay", RunAutoplay},
        {"--import", RunImport},          {"--replay", RunReplay},        {"--submit", RunSubmit},
        {"--leaderboard", RunLeaderboard}};
    const auto found =
        std::find_if(tools.begin(), tools.end(), [&](const auto& tool) { return tool.first == option; });
    // A null result means only that the option is not in this table; RunOption still has to look
    // for --headless and --screenshot.
    return found != tools.end() ? found->second : nullptr;
}

int RunOption(const std::vector<std::string>& args, const std::string& folder) {
    if (args.empty()) {
        // Installed before the folders are entered, as EnterFolders may have to show a message
        // box.
        InstallBackend(std::make_unique<SdlBackend>());
        if (!EnterFolders(folder, true)) {
            return 1;
        }
        RunGame(-1);
        return 0;
    }
    const std::string& option = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // Handled before the folders are entered, so its paths still count from the caller's directory
    // and no game folder is needed.
    if (option == "--pack") {
        return RunPack(rest);
    }
    const Tool tool = FolderTool(option);
    // An unknown option is turned away here, before the working directory changes.
    if (tool == nullptr && option != "--headless" && option != "--screenshot") {
        return Usage();
    }
    NameFilesFromHere(option, rest);
    // Worked out before EnterFolders because the picture's path has to be made absolute first. The
    // size is tested first, so args[3] exists when it is read.
    const bool screenshot =
        option == "--screenshot" && args.size() == 4 && args[2] == "--frames" && ParseFrames(args[3]) > 0;
    const std::string screenshotFile = screenshot ? AbsolutePath(args[1]) : "";
    if (!EnterFolders(folder, false)) {
        return 1;
    }
    if (option == "--headless" && args.size() == 3 && args[1] == "--frames" && ParseFrames(args[2]) > 0) {
        return RunHeadless(ParseFrames(args[2]));
    }
    if (screenshot) {
        return RunScreenshot(screenshotFile, ParseFrames(args[3]));
    }
    // A --headless or --screenshot with wrong arguments also arrives here, with no tool, and gets
    // the usage text.
    return tool != nullptr ? tool(rest) : Usage();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // With further arguments --version is not accepted here and ends in the usage text through
    // RunOption; --help behaves alike.
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("zelvonia %s\n", ZELVONIA_VERSION);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--help") {
        std::fputs(UsageText, stdout);
        return 0;
    }
    std::string folder;
    if (!args.empty() && args[0] == "--game-folder") {
        if (args.size() < 2 || args[1].empty()) {
            return Usage();
        }
        folder = args[1];
        // Option and value are both removed, so RunOption finds the real option in args[0]. With
        // nothing left, as in `--game-folder DIR` alone, it plays the game in that folder.
        args.erase(args.begin(), args.begin() + 2);
    }
    return RunOption(args, folder);
}
