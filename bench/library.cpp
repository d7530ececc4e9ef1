// A large song library on the SDL backend (offscreen video, no audio device): start-up to the first
// frame with the default songs and with N generated ones (time, CPU time, memory), and the frame
// times at the music select screen while the wheel turns, jumps by title initial, follows the
// finder and is sorted in every order and filtered to the favourites. Every measurement runs in a fresh
// process (this program started again), so memory and caches do not carry over from one run to the next.
//
//   bench_library [--songs N] [--runs K]     (defaults: 20000 songs, 5 start-up runs of each size)
//
// Needs the generated game data (<build>/dat). The generated library is kept in
// /tmp/zelvonia-library-N and reused by later runs: each song is a copy of one of the default songs
// under a new title (its info.txt rewritten; thumbnail and preview hard-linked).
#include "ScriptedSdl.h"
#include "app/AppMain.h"
#include "core/SafeDelete.h"
#include "core/Scene.h"
#include "core/SceneSelectAccesser.h"
#include "gamedata/Data.h"
#include "input/Input.h"

#include <SDL.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int KeyDown = keys::Down;
constexpr int KeyReturn = keys::Return;
constexpr int SelectIntro = 33 + 41;
constexpr double FrameBudgetMs = 1000.0 / 60.0;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// CPU time of the calling thread: what a frame cost, whatever else the machine's cores were doing.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// VmRSS or VmHWM of this process in MB.
double StatusMb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // `field` carries its colon ("VmRSS:") and must start the line. atof skips the blanks
        // before the number and stops at the unit: "VmRSS:  204800 kB" gives 204800 / 1024 = 200.
        // A field that is not there gives 0.
        if (line.rfind(field, 0) == 0) {
            return std::atof(line.c_str() + std::strlen(field) + 1) / 1024.0;
        }
    }
    return 0;
}

// Sorts its own copy, so the caller keeps the frame order. An even count takes the upper of the
// two middle values: 1, 2, 3, 4 gives 3. An empty list gives 0.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string MachineState() {
    std::ifstream load("/proc/loadavg");
    std::string one, five, fifteen;
    load >> one >> five >> fifteen;
    return "cores " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + ", load average " + one + " " + five +
           " " + fifteen;
}

// --- the generated library ------------------------------------------------------------------------

const char* const Words[] = {"Aurora", "Breeze", "Cascade", "Drift",   "Ember",  "Falcon",  "Glacier",
                             "Harbor", "Iris",   "Jade",    "Kite",    "Lumen",  "Meteor",  "Nebula",
                             "Orbit",  "Prism",  "Quartz",  "Riptide", "Signal", "Tempest", "Umbra",
                             "Vortex", "Willow", "Xenon",   "Yonder",  "Zephyr"};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A game folder whose dat/ holds the default content plus `extra` generated songs.
fs::path PrepareLibrary(const fs::path& content, int extra) {
    const fs::path game = fs::temp_directory_path() / ("zelvonia-library-" + std::to_string(extra));
    const fs::path stamp = game / "generated";
    // The stamp is written last, so a folder without it was left half made and is built anew. A
    // folder with it is used as it stands: after a change to the content or to this function,
    // delete it by hand.
    if (fs::exists(stamp)) {
        return game;
    }
    fs::remove_all(game);
    fs::create_directories(game / "dat" / "point");
    std::ofstream(game / "system.ini") << "[Config]\nWIN_STYLE=3\nWIN_STYLE_ASKING=0\n";
    for (const char* shared : {"img", "se", "bgm"}) {
        // The targets are made absolute because a relative one would be looked up from the folder
        // that holds the link.
        fs::create_directory_symlink(fs::absolute(content / shared), game / "dat" / shared);
    }
    // Copied, not linked: the generated songs are added to these two folders and would otherwise
    // land in the build's own content.
    fs::copy(content / "music", game / "dat" / "music", fs::copy_options::recursive);
    fs::copy(content / "intro", game / "dat" / "intro", fs::copy_options::recursive);
    std::vector<std::string> templates;
    for (const auto& entry : fs::directory_iterator(content / "music")) {
        templates.push_back(entry.path().filename().string());
    }
    // A folder is listed in no fixed order; sorting gives song i the same source on each
    // generation.
    std::sort(templates.begin(), templates.end());
    std::fprintf(stderr, "library: generating %d songs in %s\n", extra, game.c_str());
    for (int i = 0; i < extra; ++i) {
        // The sources are taken in turn, so there must be at least one: with five of them song 7
        // copies templates[2].
        const std::string& source = templates[static_cast<std::size_t>(i) % templates.size()];
        char title[48];
        // One word for each letter spreads the titles over the alphabet, and the number keeps them
        // apart: song 27 is "Breeze 00027".
        std::snprintf(title, sizeof title, "%s %05d", Words[i % 26], i);
        const fs::path from = content / "music" / source / source;
        const fs::path to = game / "dat" / "music" / title / title;
        fs::create_directories(to);
        std::string info = ReadText(from / "info.txt");
        // The first place that names the source becomes the new title. The info must contain its
        // folder's name, else find returns npos and replace throws.
        info.replace(info.find(source), source.size(), title);
        std::ofstream(to / "info.txt", std::ios::binary) << info;
        // Links keep one copy of the picture and sound data however many songs there are. They
        // need the content and the temporary folder on one file system, else the call throws.
        fs::create_hard_link(from / "thum.png", to / "thum.png");
        fs::create_hard_link(content / "intro" / (source + ".ogg"),
                             game / "dat" / "intro" / (std::string(title) + ".ogg"));
    }
    std::ofstream(stamp) << extra << "\n";
    return game;
}

// --- one measured process -----------------------------------------------------------------------

// The real SDL backend with scripted keys, timing every frame from its messages to its flip.
class MeasuredSdl : public menus::ScriptedSdl {
public:
    // Each flip adds one entry to busyMs and one to frameCpuMs, so an index means the same frame
    // in both. The time from a flip to the next PumpMessages is in neither. Both methods must run
    // on the same thread, as the processor time is read from the calling thread's clock.
    int PumpMessages() override {
        frameStart = Clock::now();
        frameCpuStart = ThreadCpuMs();
        return ScriptedSdl::PumpMessages();
    }
    int PresentFrame() override {
        const int result = ScriptedSdl::PresentFrame();
        const Clock::time_point now = Clock::now();
        // A default time point stands for "no flip yet", so later flips leave the first one's time
        // alone.
        if (firstPresent == Clock::time_point{}) {
            firstPresent = now;
        }
        busyMs.push_back(Ms(now - frameStart));
        frameCpuMs.push_back(ThreadCpuMs() - frameCpuStart);
        return result;
    }
    Clock::time_point frameStart{};
    double frameCpuStart = 0;
    std::vector<double> frameCpuMs; // the game thread's CPU time of each frame
    Clock::time_point firstPresent{};
    std::vector<double> busyMs;
};

MeasuredSdl& InstallMeasuredSdl() {
    auto owned = std::make_unique<MeasuredSdl>();
    MeasuredSdl& backend = *owned;
    InstallBackend(std::move(owned));
    return backend;
}

int ChildStartup() {
    MeasuredSdl& backend = InstallMeasuredSdl();
    const double cpuBefore = CpuMs();
    const Clock::time_point start = Clock::now();
    AppMain* app = new AppMain();
    app->Startup(0);
    app->RunFrame();
    // The wall time ends at the first flip, the processor time after the whole RunFrame. The line
    // is made of name and value pairs because the parent reads it with Fields; a new figure needs
    // a name without blanks.
    std::printf("wall_ms %.1f cpu_ms %.1f rss_mb %.1f hwm_mb %.1f songs %zu\n",
                Ms(backend.firstPresent - start), CpuMs() - cpuBefore, StatusMb("VmRSS:"), StatusMb("VmHWM:"),
                app->GetData()->songs.size());
    // _Exit does not flush stdio, and with a pipe as standard output the line is still in the
    // buffer.
    std::fflush(stdout);
    std::_Exit(0); // the measurement is taken; a full shutdown adds nothing to it
}

void PushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
    SDL_PushEvent(&event);
}

struct Segment {
    const char* name;
    // A half-open range of indexes into the backend's lists: endFrame is the first frame after the
    // segment.
    std::size_t firstFrame;
    std::size_t endFrame;
    // Holds the waits between frames too, which is what the fps figure needs.
    double wallMs;
    double cpuMs;
};

int ChildScroll() {
    MeasuredSdl& backend = InstallMeasuredSdl();
    AppMain* app = new AppMain();
    Input::GetInstance() = Input();
    app->Startup(0);
    const auto top = [&] { return app->SceneStack().back()->GetSceneId(); };
    // Z is down for one frame and up for the next, so each round is a new press; the loop ends
    // after 600 rounds at the latest.
    for (int i = 0; i < 600 && top() != SceneIdSelect; ++i) {
        backend.SetKeyDown(KeyZ, true);
        app->RunFrame();
        backend.SetKeyDown(KeyZ, false);
        app->RunFrame();
    }
    for (int i = 0; i < SelectIntro + 60; ++i) {
        app->RunFrame();
    }
    std::vector<Segment> segments;
    const auto measure = [&](const char* name, auto&& body) {
        // The segment's frames are found from the list's length before and after `body`, so the
        // body just has to run frames.
        const std::size_t first = backend.busyMs.size();
        const double cpu = CpuMs();
        const Clock::time_point start = Clock::now();
        body();
        segments.push_back(
            Segment{name, first, backend.busyMs.size(), Ms(Clock::now() - start), CpuMs() - cpu});
    };
    // Per frame: whether a turn of the wheel ended in it (the new song's preview is loaded then).
    std::vector<bool> turnEnded(backend.busyMs.size(), false);
    SceneSelectAccesser* select = app->GetSceneSelectAccesser();
    const auto step = [&] {
        // resize fills just the entries that are new: with 500 frames known, a frame that flips
        // once makes entry 500 and gives it this frame's answer. Frames run from here on must go
        // through step, or turnEnded falls out of line with busyMs.
        const int before = select->GetMusicIndex();
        app->RunFrame();
        turnEnded.resize(backend.busyMs.size(), select->GetMusicIndex() != before);
    };
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            step();
        }
    };
    // The release is seen by the next frame that runs, so a tap needs a frame after it before the
    // same key is pressed again.
    const auto tap = [&](int key) {
        backend.SetKeyDown(key, true);
        step();
        backend.SetKeyDown(key, false);
    };
    measure("hold Down 1200 frames", [&] {
        backend.SetKeyDown(KeyDown, true);
        frames(1200);
        backend.SetKeyDown(KeyDown, false);
        // These frames after the release belong to the segment too, 1230 in all, so what the wheel
        // still does then is measured.
        frames(30);
    });
    measure("PageDown x 20", [&] {
        for (int i = 0; i < 20; ++i) {
            tap(KeyPageDown);
            frames(20);
        }
    });
    measure("finder: 6 jumps, Enter", [&] {
        tap(KeySlash);
        frames(2);
        // The pieces spell "Yonder 1", the start of generated titles such as "Yonder 10008" (10008
        // % 26 = 24, where Yonder stands in Words).
        for (const char* text : {"Y", "o", "n", "d", "e", "r 1"}) {
            PushText(text);
            frames(20);
        }
        tap(KeyReturn);
        frames(20);
    });
    measure("S x 8 (every order), M, V twice, M", [&] {
        for (int i = 0; i < 8; ++i) {
            tap(KeySort);
            frames(20);
        }
        tap(KeyFavourite); // marked, so that the filter has a song to show
        frames(20);
        tap(KeyFavouritesOnly);
        frames(20);
        tap(KeyFavouritesOnly);
        frames(20);
        tap(KeyFavourite); // the library is left as it was found
        frames(20);
    });
    std::printf("songs %zu chosen %d rss_mb %.1f\n", app->GetData()->songs.size(), select->GetMusicIndex(),
                StatusMb("VmRSS:"));
    for (const Segment& segment : segments) {
        std::vector<double> busy;
        std::vector<double> cpu;
        std::vector<double> cpuOtherFrames; // frames in which no turn ended
        // busyMs, frameCpuMs and turnEnded share the frame index. p99 and max_element need at
        // least one value, so each segment must hold frames, one or more of them without a turn
        // end.
        for (std::size_t frame = segment.firstFrame; frame < segment.endFrame; ++frame) {
            busy.push_back(backend.busyMs[frame]);
            cpu.push_back(backend.frameCpuMs[frame]);
            if (!turnEnded[frame]) {
                cpuOtherFrames.push_back(backend.frameCpuMs[frame]);
            }
        }
        const double count = static_cast<double>(busy.size());
        const auto p99 = [](std::vector<double> values) {
            std::sort(values.begin(), values.end());
            // The index is cut down to a whole number: 1230 frames read entry 1217. With 100
            // frames or fewer this is the largest value, the same as max.
            return values[static_cast<std::size_t>(static_cast<double>(values.size()) * 0.99)];
        };
        const auto over = [](const std::vector<double>& values) {
            return std::count_if(values.begin(), values.end(), [](double ms) { return ms > FrameBudgetMs; });
        };
        std::printf("segment \"%s\": frames %.0f, fps %.2f, cpu per frame %.2f ms (whole process)\n",
                    segment.name, count, count * 1000.0 / segment.wallMs, segment.cpuMs / count);
        std::printf("  wall from messages to flip: median %.2f, p99 %.2f, max %.2f ms, over 16.7 ms: %ld\n",
                    Median(busy), p99(busy), *std::max_element(busy.begin(), busy.end()), over(busy));
        std::printf(
            "  game thread cpu: median %.2f, p99 %.2f, max %.2f ms, over 16.7 ms: %ld (%zu turn ends)\n",
            Median(cpu), p99(cpu), *std::max_element(cpu.begin(), cpu.end()), over(cpu),
            cpu.size() - cpuOtherFrames.size());
        std::printf(
            "  game thread cpu without turn ends: median %.2f, p99 %.2f, max %.2f ms, over 16.7 ms: %ld\n",
            Median(cpuOtherFrames), p99(cpuOtherFrames),
            *std::max_element(cpuOtherFrames.begin(), cpuOtherFrames.end()), over(cpuOtherFrames));
    }
    std::fflush(stdout);
    std::_Exit(0);
}

// --- the parent -----------------------------------------------------------------------------------

// Runs this program again in `game` with one child mode; its standard output.
std::string RunChild(const fs::path& game, const char* mode) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (chdir(game.c_str()) != 0) {
            // _Exit keeps the parent's unflushed output, copied by fork, out of the pipe.
            std::_Exit(1);
        }
        // /proc/self/exe is this same program whatever the current folder is now; main looks for
        // the mode as its one argument.
        execl("/proc/self/exe", "bench_library", mode, static_cast<char*>(nullptr));
        std::_Exit(1);
    }
    // While the parent holds a write end, read never reports the end of the output and the loop
    // below would hang.
    close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    ssize_t got = 0;
    // Read to the end before waiting: a child that fills the pipe stops until someone reads, and
    // waitpid would then wait for ever.
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return output;
}

std::map<std::string, double> Fields(const std::string& line) {
    std::map<std::string, double> fields;
    std::istringstream in(line);
    std::string name;
    double value = 0;
    // Stops at the first pair that does not parse: "wall_ms 812.4 songs 12" gives two entries, and
    // an empty line gives an empty map.
    while (in >> name >> value) {
        fields[name] = value;
    }
    return fields;
}

} // namespace

int main(int argc, char** argv) {
    // The 0 keeps a driver already chosen in the environment; the children inherit the result.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Without a device the game is silent; the dummy driver would only add its own thread.
    setenv("SDL_AUDIODRIVER", "none", 0);
    // The child modes come first, so a child never goes on to start children of its own.
    if (argc == 2 && std::strcmp(argv[1], "--child-startup") == 0) {
        return ChildStartup();
    }
    if (argc == 2 && std::strcmp(argv[1], "--child-scroll") == 0) {
        return ChildScroll();
    }
    int songs = 20000;
    int runs = 5;
    // Options come as name and value; a last name without a value is passed over, and so is an
    // unknown pair.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--songs") == 0) {
            songs = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    const fs::path content = fs::path(ZELVONIA_BINARY_DIR) / "dat";
    if (!fs::is_directory(content / "music")) {
        std::fprintf(stderr, "library: no generated game data in %s: build the content first\n",
                     content.c_str());
        return 1;
    }
    // Zero extra songs still makes a full game folder, so both sizes run from the same layout and
    // differ in their songs.
    const fs::path small = PrepareLibrary(content, 0);
    const fs::path large = PrepareLibrary(content, songs);
    std::printf("machine at start: %s\n", MachineState().c_str());

    std::map<std::string, std::vector<double>> smallRuns;
    std::map<std::string, std::vector<double>> largeRuns;
    for (int run = 0; run < runs; ++run) {
        // Small and large take turns within each round, so a machine that slows down over time
        // burdens both. The pairs hold pointers because an initializer list copies its elements
        // and the results must reach the maps outside.
        for (auto& [folder, results] : {std::pair{small, &smallRuns}, std::pair{large, &largeRuns}}) {
            const std::string line = RunChild(folder, "--child-startup");
            std::printf("start-up %s: %s", folder.filename().c_str(), line.c_str());
            for (const auto& [name, value] : Fields(line)) {
                (*results)[name].push_back(value);
            }
        }
    }
    const auto median = [](std::map<std::string, std::vector<double>>& results, const char* name) {
        // A name that no child reported is added with an empty list, which Median turns into 0.
        return Median(results[name]);
    };
    std::printf("\nstart-up to the first frame, median of %d runs:\n", runs);
    std::printf("  %6.0f songs: wall %7.1f ms  cpu %7.1f ms  rss %6.1f MB  peak %6.1f MB\n",
                median(smallRuns, "songs"), median(smallRuns, "wall_ms"), median(smallRuns, "cpu_ms"),
                median(smallRuns, "rss_mb"), median(smallRuns, "hwm_mb"));
    std::printf("  %6.0f songs: wall %7.1f ms  cpu %7.1f ms  rss %6.1f MB  peak %6.1f MB\n",
                median(largeRuns, "songs"), median(largeRuns, "wall_ms"), median(largeRuns, "cpu_ms"),
                median(largeRuns, "rss_mb"), median(largeRuns, "hwm_mb"));
    // The ratios and the difference are taken between medians, not run by run.
    std::printf("  ratio wall %.2f (target <= 5), cpu %.2f; extra memory %.1f MB (target <= 60)\n\n",
                median(largeRuns, "wall_ms") / median(smallRuns, "wall_ms"),
                median(largeRuns, "cpu_ms") / median(smallRuns, "cpu_ms"),
                median(largeRuns, "rss_mb") - median(smallRuns, "rss_mb"));

    for (const fs::path& folder : {small, large}) {
        std::printf("select screen, %s:\n%s\n", folder.filename().c_str(),
                    RunChild(folder, "--child-scroll").c_str());
    }
    std::printf("machine at end: %s\n", MachineState().c_str());
    return 0;
}
