#include "core/Lane.h"
#include "data/InfoReader.h"
#include "data/SongFolderScan.h"
#include "data/SongPaths.h"
#include "data/chart/ChartReader.h"
#include "platform/files/ArchiveKey.h"
#include "platform/platform.h"
#include "tools/Tools.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {
// Song files may come from the packed archive, as they do in the game.
void ReadFilesLikeTheGame() {
    UseArchives(1);
    SetArchiveExtension("vrq");
    SetArchiveKey(ArchiveKey());
}

constexpr double FramesPerSecond = 60.0;
constexpr int HoldKind = 1;
constexpr int KindCount = 3; // 0 tap, 1 hold, 2 tap of the second colour

// Collects the problems of one run and prints each as "<folder>: <problem>".
class ProblemList {
public:
    void Add(const std::string& folder, const std::string& problem) {
        std::printf("%s: %s\n", folder.c_str(), problem.c_str());
        ++count;
    }
    int Count() const { return count; }

private:
    int count = 0;
};

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool DataFileExists(const std::string& path) {
    const int file = OpenDataFile(path.c_str());
    if (file == -1) {
        return false;
    }
    CloseDataFile(file);
    return true;
}

void CheckInfo(const SongFolderScan& scan, ProblemList& problems) {
    const InfoReader& info = scan.Info();
    if (info.FieldsEnded() < InfoReader::FieldCount) {
        problems.Add(scan.Folder(), "info.txt has " + std::to_string(info.FieldsEnded()) + " of " +
                                        std::to_string(InfoReader::FieldCount) +
                                        " fields; the others keep the previous song's values");
    }
    if (info.LastFieldUnterminated()) {
        problems.Add(scan.Folder(), "info.txt ends in a field without its ';', which is dropped");
    }
    for (int field = 0; field < InfoReader::FieldCount; ++field) {
        if (info.CutFields() & (1u << field)) {
            problems.Add(scan.Folder(), "info.txt field " + std::to_string(field) + " is longer than " +
                                            std::to_string(InfoReader::FieldLimit) + " bytes and is cut");
        }
    }
}

void CheckChart(const std::string& folder, const SongInfo& song, int difficulty, ProblemList& problems) {
    const std::string name = ChartFileNames[difficulty];
    const int file = OpenDataFile(SongChartPath(song.title, difficulty).c_str());
    if (file == -1) {
        problems.Add(folder, name + " is missing");
        return;
    }
    ChartReader reader;
    while (reader.Feed(ReadDataByte(file))) {
    }
    CloseDataFile(file);

    const long long endFrame = static_cast<long long>(song.lengthSeconds * FramesPerSecond);
    int number = 0;
    for (const ChartRow& row : reader.Rows()) {
        const std::string where = name + " row " + std::to_string(++number) + ": ";
        if (row.lane < 0 || row.lane >= LaneCount) {
            problems.Add(folder, where + "lane " + std::to_string(row.lane) + " is outside 0..3");
        }
        if (row.kind < 0 || row.kind >= KindCount) {
            problems.Add(folder, where + "unknown kind " + std::to_string(row.kind));
        }
        if (!(row.speed > 0.0) || !std::isfinite(row.speed)) {
            problems.Add(folder, where + "speed " + Number(row.speed) + " is not above 0");
        }
        if (row.kind == HoldKind && row.holdLength <= 0) {
            problems.Add(folder, where + "hold length " + std::to_string(row.holdLength) + " is not above 0");
        }
        const long long hitFrame = static_cast<long long>(row.hitFrame) + song.offsetFrames;
        if (hitFrame > endFrame) {
            problems.Add(folder, where + "hit frame " + std::to_string(hitFrame) +
                                     " lies past the song's end at frame " + std::to_string(endFrame));
        }
    }
    if (reader.DroppedFields() > 0) {
        problems.Add(folder, name + " ends in an incomplete row of " +
                                 std::to_string(reader.DroppedFields()) + " fields, which is dropped");
    }
    if (reader.Rows().empty()) {
        problems.Add(folder, name + " has no notes");
    }
}

void CheckSong(const std::string& folder, const SongInfo& song, ProblemList& problems) {
    for (const std::string& path :
         {SongThumbnailPath(song.title), SongMusicPath(song.title), SongPreviewPath(song.title)}) {
        if (!DataFileExists(path)) {
            problems.Add(folder, path + " is missing");
        }
    }
    for (int difficulty = 0; difficulty < DifficultyCount; ++difficulty) {
        if (song.level[difficulty] < UnavailableLevel) {
            CheckChart(folder, song, difficulty, problems);
        }
    }
}
} // namespace

int RunCheckSongs(const std::vector<std::string>& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "usage: zelvonia --check-songs\n");
        return 2;
    }
    ReadFilesLikeTheGame();
    ProblemList problems;
    int songs = 0;
    SongFolderScan scan;
    while (scan.Next()) {
        if (scan.Result() == SongFolderScan::Outcome::Unreadable) {
            problems.Add(scan.Folder(), scan.Problem());
            continue;
        }
        CheckInfo(scan, problems);
        if (scan.Result() != SongFolderScan::Outcome::Added) {
            problems.Add(scan.Folder(), "left out of the catalogue: " + scan.Problem());
            continue;
        }
        ++songs;
        CheckSong(scan.Folder(), scan.Song(), problems);
    }
    std::printf("%d songs, %d problems\n", songs, problems.Count());
    return problems.Count() == 0 ? 0 : 1;
}
