/*
 * Prints a chart as loaded for play: the lead-in, the note count and one line per note.
 * RunDumpChart checks its arguments, finds the song by title in the loaded song list, makes sure
 * the chart file opens and only then loads it into Data at the speed factor. Its refusals go
 * through Refuse, which prints to stderr and supplies exit code 2.
 */
#include "data/chart/ChartLeadIn.h"
#include "data/songs/SongPaths.h"
#include "gamedata/Data.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/platform.h"
#include "tools/ParseSpeed.h"
#include "tools/Tools.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
constexpr int UsageError = 2;

int Refuse(const char* message, const std::string& detail) {
    std::fprintf(stderr, "%s%s\n", message, detail.c_str());
    return UsageError;
}

bool ParseDifficultyNumber(const std::string& text, int& difficulty) {
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or plus sign, and result.ptr must reach the end: "1x"
    // stops after the 1 and is refused.
    const auto result = std::from_chars(text.data(), end, difficulty);
    return result.ec == std::errc() && result.ptr == end && difficulty >= 0 && difficulty < DifficultyCount;
}
} // namespace

int RunDumpChart(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) {
        return Refuse("usage: zelvonia --dump-chart TITLE DIFFICULTY [SPEED]", "");
    }
    int difficulty = 0;
    if (!ParseDifficultyNumber(args[1], difficulty)) {
        return Refuse("difficulty must be 0, 1, 2 or 3: ", args[1]);
    }
    double speedFactor = 1.0;
    if (args.size() == 3 && !ParseSpeed(args[2], speedFactor)) {
        return Refuse("speed must be a positive number: ", args[2]);
    }
    ReadFilesLikeTheGame();
    // The loaders may warn through a message box; without a window it is printed instead.
    if (CurrentBackend() == nullptr) {
        InstallBackend(std::make_unique<HeadlessBackend>());
    }

    Data data;
    data.LoadSongList();
    int songIndex = -1;
    // The first song with the title wins, as the loop stops once songIndex is set.
    for (std::size_t i = 0; i < data.songs.size() && songIndex < 0; ++i) {
        if (args[0] == data.songs[i].title) {
            songIndex = static_cast<int>(i);
        }
    }
    if (songIndex < 0) {
        return Refuse("no song with this title: ", args[0]);
    }
    const std::string path = SongChartPath(data.songs[songIndex].title, difficulty);
    // Opened and closed again only to refuse an unreadable chart by its path before anything is
    // printed.
    const int file = OpenDataFile(path.c_str());
    if (file == -1) {
        return Refuse("the chart cannot be opened: ", path);
    }
    CloseDataFile(file);

    data.LoadChart(songIndex, difficulty, speedFactor);
    std::printf("lead-in: %d\n", ChartLeadIn(data.notes));
    std::printf("notes: %zu\n", data.notes.size());
    for (const ChartNote& note : data.notes) {
        // 17 significant digits are enough to read a double back exactly.
        std::printf("%d,%d,%d,%d,%.17g\n", note.spawnFrame, note.lane, note.kind, note.holdLength,
                    note.speed);
    }
    return 0;
}
