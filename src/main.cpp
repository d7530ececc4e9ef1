#include "app/AppMain.h"
#include "core/SafeDelete.h"
#include "import/Importer.h"
#include "platform/backend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/platform.h"
#include "platform/sdl/SdlBackend.h"
#include "tools/Tools.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int usageExitCode = 2;

int Usage() {
    std::fprintf(
        stderr,
        "usage: zelvonia                                    play the game\n"
        "       zelvonia --headless --frames N              run N frames without window or sound\n"
        "       zelvonia --check-songs                      list the problems of every song\n"
        "       zelvonia --dump-chart TITLE DIFFICULTY [SPEED]\n"
        "       zelvonia --autoplay TITLE DIFFICULTY [--speed F] [--record FILE]\n"
        "       zelvonia --replay FILE                      re-judge a replay and print its result\n"
        "       zelvonia --submit REPLAY                    send a replay to the score server\n"
        "       zelvonia --leaderboard TITLE DIFFICULTY     print a chart's board on the score server\n"
        "       zelvonia --pack DIR [OUT]                   build dat.vrq from a folder\n"
        "       zelvonia --import PATH...                   import .sm/.ssc songs and packs, "
        "osu!mania sets\n");
    return usageExitCode;
}

// A positive frame count, or -1.
int ParseFrames(const std::string& text) {
    char* end = nullptr;
    const long frames = std::strtol(text.c_str(), &end, 10);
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
        for (int i = 0; i < frames && app->RunFrame(); ++i) {
        }
        app->ClearScenes();
    }
    ShutdownPlatform();
    SafeDelete<AppMain>::GetInstance()(app);
}

int RunHeadless(int frames) {
    InstallBackend(std::make_unique<HeadlessBackend>());
    try {
        RunGame(frames);
    } catch (const HeadlessExit& exit) {
        return exit.code;
    }
    return 0;
}

int RunScreenshot(const std::string& file, int frames) {
    auto owned = std::make_unique<SdlBackend>();
    SdlBackend* backend = owned.get();
    InstallBackend(std::move(owned));
    AppMain* app = new AppMain();
    app->Startup(0);
    for (int i = 0; i < frames && app->RunFrame(); ++i) {
    }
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

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        InstallBackend(std::make_unique<SdlBackend>());
        RunGame(-1);
        return 0;
    }
    const std::string& option = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (option == "--headless" && args.size() == 3 && args[1] == "--frames" && ParseFrames(args[2]) > 0) {
        return RunHeadless(ParseFrames(args[2]));
    }
    if (option == "--screenshot" && args.size() == 4 && args[2] == "--frames" && ParseFrames(args[3]) > 0) {
        return RunScreenshot(args[1], ParseFrames(args[3]));
    }
    if (option == "--check-songs") {
        return RunCheckSongs(rest);
    }
    if (option == "--dump-chart") {
        return RunDumpChart(rest);
    }
    if (option == "--autoplay") {
        return RunAutoplay(rest);
    }
    if (option == "--replay") {
        return RunReplay(rest);
    }
    if (option == "--submit") {
        return RunSubmit(rest);
    }
    if (option == "--leaderboard") {
        return RunLeaderboard(rest);
    }
    if (option == "--pack") {
        return RunPack(rest);
    }
    if (option == "--import") {
        return RunImport(rest);
    }
    return Usage();
}
