/*
 * Walks the song folders and prints the problems found in their info.txt, thumbnail, music,
 * preview and charts, then a summary line. RunCheckSongs passes one ProblemList down through
 * CheckInfo, CheckSong and the checks below them, and its count decides the exit code: 0 with
 * none, 1 with some. Only folders whose scan outcome is Added go on to CheckSong. CheckChart works
 * out the timing of a chart at speed factor 1 without running a scene, so it can tell which rows
 * would be dropped, appear too early or outlast the song.
 */
#include "core/FrameRate.h"
#include "core/Lane.h"
#include "data/chart/ChartLeadIn.h"
#include "data/chart/ChartReader.h"
#include "data/songs/InfoReader.h"
#include "data/songs/SongFolderScan.h"
#include "data/songs/SongPaths.h"
#include "platform/audio/OggFile.h"
#include "platform/files/DataFiles.h"
#include "platform/files/pictures/PictureFile.h"
#include "platform/platform.h"
#include "tools/Tools.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {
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

// %g drops trailing zeros, so 1.5 prints as 1.5, where std::to_string would give 1.500000.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

constexpr int ThumbnailWidth = 160;
constexpr int ThumbnailHeight = 120;

// The size is compared only when the picture has no other problem, so at most one line is printed
// for it.
void CheckThumbnail(const std::string& folder, const SongInfo& song, ProblemList& problems) {
    const std::string path = SongThumbnailPath(song.title);
    int width = 0;
    int height = 0;
    const std::string problem = PictureFileProblem(path, width, height);
    if (!problem.empty()) {
        problems.Add(folder, path + " " + problem);
    } else if (width != ThumbnailWidth || height != ThumbnailHeight) {
        problems.Add(folder, path + " is " + std::to_string(width) + " x " + std::to_string(height) +
                                 " px, not " + std::to_string(ThumbnailWidth) + " x " +
                                 std::to_string(ThumbnailHeight));
    }
}

// The music's length in seconds when it opens as Ogg Vorbis within the game's limits.
std::optional<double> CheckOgg(const std::string& folder, const std::string& path, ProblemList& problems) {
    std::vector<std::uint8_t> bytes;
    if (!ReadDataFile(path, bytes)) {
        problems.Add(folder, path + " is missing or cannot be read");
        return std::nullopt;
    }
    OggInfo info;
    const std::string problem = OggProblem(bytes, info);
    if (!problem.empty()) {
        problems.Add(folder, path + " " + problem);
        return std::nullopt;
    }
    // The cast avoids an integer division: 66150 frames at 44100 Hz give 1.5 seconds, not 1.
    return static_cast<double>(info.frames) / info.sampleRate;
}

// Runs for left-out folders too, so problems in info.txt are printed along with the reason for
// leaving the folder out.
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
        // Bit n stands for field n: a mask of 5 reports fields 0 and 2.
        if (info.CutFields() & (1u << field)) {
            problems.Add(scan.Folder(), "info.txt field " + std::to_string(field) + " is longer than " +
                                            std::to_string(InfoReader::FieldLimit) + " bytes and is cut");
        }
    }
}

// Why a row makes no note in a play at speed factor 1; "" when it makes one.
std::string DroppedRowProblem(const ChartRow& row) {
    // Only the low byte counts, read as signed: 256 becomes lane 0 and passes, while 255 becomes
    // -1 and is refused. The message shows the full number from the row.
    const auto lane = static_cast<std::int8_t>(row.lane & 0xFF);
    if (lane < 0 || lane >= LaneCount) {
        return "lane " + std::to_string(row.lane) + " is outside 0..3";
    }
    // Zero, negative, NaN and infinite speeds all end here.
    if (!(row.speed > 0.0) || !std::isfinite(row.speed)) {
        return "speed " + Number(row.speed) + " is not above 0";
    }
    // Reached by elimination: the caller passes only rows that ToNote refused, and a bad lane or
    // speed has been ruled out above.
    return "speed " + Number(row.speed) + " is so slow that the note would travel longer than " +
           Number(ChartReader::LongestLeadFrames) + " frames";
}

void CheckChart(const std::string& folder, const SongInfo& song, int difficulty, ProblemList& problems) {
    const std::string name = ChartFileNames[difficulty];
    const int file = OpenDataFile(SongChartPath(song.title, difficulty).c_str());
    if (file == -1) {
        problems.Add(folder, name + " is missing or cannot be read");
        return;
    }
    ChartReader reader;
    // Feed takes the file one byte at a time and returns false once it is done, so the loop needs
    // no body.
    while (reader.Feed(ReadDataByte(file))) {
    }
    CloseDataFile(file);

    // The play as the game runs it at speed factor 1: the lead-in comes from the first note, the play
    // clock counts from the first play frame and the song ends when it reaches endFrame.
    std::vector<ChartNote> notes;
    // One flag per row, while notes holds only the kept ones: with three rows and the second
    // dropped, kept is true, false, true and notes has two entries.
    std::vector<bool> kept;
    for (const ChartRow& row : reader.Rows()) {
        ChartNote note;
        kept.push_back(ChartReader::ToNote(row, song.offsetFrames, 1.0, note));
        if (kept.back()) {
            notes.push_back(note);
        }
    }
    const long long leadIn = ChartLeadIn(notes);
    const long long endFrame = static_cast<long long>(song.lengthSeconds * FramesPerSecond);
    // The rows are still checked after this problem, so one run shows everything wrong with the
    // chart's timing.
    if (leadIn > LongestChartLeadIn) {
        problems.Add(folder, name + " needs a lead-in of " + std::to_string(leadIn) + " frames, more than " +
                                 std::to_string(LongestChartLeadIn) + "; the chart does not start");
    }
    std::size_t noteIndex = 0;
    for (std::size_t number = 0; number < reader.Rows().size(); ++number) {
        const ChartRow& row = reader.Rows()[number];
        const std::string where = name + " row " + std::to_string(number + 1) + ": ";
        // Kind and hold length are looked at before the drop test, so a dropped row can print more
        // than one problem.
        if (row.kind < 0 || row.kind >= KindCount) {
            problems.Add(folder, where + "unknown kind " + std::to_string(row.kind) + ", never judged");
        }
        if (row.kind == HoldKind && row.holdLength <= 0) {
            problems.Add(folder, where + "hold length " + std::to_string(row.holdLength) + " is not above 0");
        }
        if (!kept[number]) {
            problems.Add(folder, where + DroppedRowProblem(row) + "; the row is dropped");
            continue;
        }
        // Rows and notes are walked side by side. noteIndex moves on only for kept rows; advancing
        // it for a dropped one would pair every later row with the wrong note.
        const ChartNote& note = notes[noteIndex++];
        // Widened to long long before adding, so extreme chart values do not overflow an int. With
        // a lead-in of 30, a spawn frame of -31 gives clock -1 and is reported, while -30 gives 0
        // and is accepted.
        const long long spawnClock = static_cast<long long>(note.spawnFrame) + leadIn;
        const long long hitClock = static_cast<long long>(row.hitFrame) + song.offsetFrames + leadIn;
        if (spawnClock < 0) {
            problems.Add(folder, where + "spawns before the play starts and never appears");
        } else if (hitClock > endFrame) {
            problems.Add(folder, where + "hit at play-clock frame " + std::to_string(hitClock) +
                                     ", after the song's end at frame " + std::to_string(endFrame));
        } else if (row.kind == HoldKind && hitClock + row.holdLength > endFrame) {
            // A hold that is hit in time may still end too late: hit at 1000 with length 50 and
            // the song's end at 1040, it runs to 1050.
            problems.Add(folder, where + "hold runs to play-clock frame " +
                                     std::to_string(hitClock + row.holdLength) +
                                     ", past the song's end at frame " + std::to_string(endFrame));
        }
    }
    if (reader.DroppedFields() > 0) {
        problems.Add(folder, name + " ends in an incomplete row of " +
                                 std::to_string(reader.DroppedFields()) + " fields, which is dropped");
    }
    // Also true when the chart has rows but all were dropped; each of those has its own line by
    // now.
    if (notes.empty()) {
        problems.Add(folder, name + " has no notes");
    }
}

void CheckSong(const std::string& folder, const SongInfo& song, ProblemList& problems) {
    CheckThumbnail(folder, song, problems);
    const std::string musicPath = SongMusicPath(song.title);
    // CheckOgg has already reported a file it gives no length for, so nullopt adds nothing here.
    if (const auto seconds = CheckOgg(folder, musicPath, problems);
        seconds && *seconds < song.lengthSeconds) {
        problems.Add(folder, musicPath + " lasts " + Number(*seconds) +
                                 " s, shorter than the song's length of " + Number(song.lengthSeconds) +
                                 " s");
    }
    // The preview only has to open; its length is not compared with anything.
    CheckOgg(folder, SongPreviewPath(song.title), problems);
    for (int difficulty = 0; difficulty < DifficultyCount; ++difficulty) {
        // A level of UnavailableLevel or above skips the chart, so no missing file is reported for
        // that difficulty.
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
            // An unreadable folder gets this one line: its info is not checked and it does not
            // count as a song.
            problems.Add(scan.Folder(), scan.Problem());
            continue;
        }
        CheckInfo(scan, problems);
        if (scan.Result() != SongFolderScan::Outcome::Added) {
            problems.Add(scan.Folder(), "left out of the catalogue: " + scan.Problem());
            continue;
        }
        // Counts the songs in the catalogue, including those in which CheckSong then finds
        // problems.
        ++songs;
        CheckSong(scan.Folder(), scan.Song(), problems);
    }
    std::printf("%d songs, %d problems\n", songs, problems.Count());
    return problems.Count() == 0 ? 0 : 1;
}
