/*
 * Keeps replays as files in one folder: one best replay for each chart, replaced in place, and a
 * limited number of recent ones under names made from the time. Saving encodes the replay once,
 * writes the same bytes to the best path when asked and to a new recent path, then removes the
 * oldest recent files. Reading passes a file's bytes to DecodeReplay and turns file problems into
 * the same status type. File names borrow the stem of the chart's high score record.
 */
#include "data/replay/ReplayStore.h"

#include "data/scores/HighScoreFile.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/RegularFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {
constexpr const char* ReplaySuffix = ".zrp";
// This also ends in ReplaySuffix, so a search for recent replays has to rule it out by name.
constexpr const char* BestSuffix = ".best.zrp";

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "T_N" of the record's file name "dat/point/T_N.sco".
std::string ChartStem(const char* title, int difficulty) {
    // An empty path stays an empty stem, which SaveReplay and BestReplayPath take as a title that
    // cannot name a file.
    const std::filesystem::path record = HighScorePath(title, difficulty);
    return record.empty() ? "" : record.stem().string();
}

// A new name that sorts in the order the plays were made; plays kept within one millisecond are
// numbered.
std::string RecentPath(const std::string& stem) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char date[32];
    std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &utc);
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%s%03d", date, static_cast<int>(millis));
    std::string path = std::string(ReplayFolder) + "/" + stamp + "-" + stem + ReplaySuffix;
    std::error_code error;
    // The first name has "-" after the stamp and the second ".2-"; "-" sorts before ".", so the
    // earlier play stays first. A failed check counts as not existing and ends the loop.
    for (int n = 2; std::filesystem::exists(path, error); ++n) {
        path = std::string(ReplayFolder) + "/" + stamp + "." + std::to_string(n) + "-" + stem + ReplaySuffix;
    }
    return path;
}

// Finds the oldest by name alone, as the names start with the time in UTC, and leaves best replays
// and anything but regular files out of the count.
void RemoveOldestRecent() {
    std::error_code error;
    std::vector<std::string> recent;
    for (const auto& entry : std::filesystem::directory_iterator(ReplayFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (EndsWith(name, ReplaySuffix) && !EndsWith(name, BestSuffix) && entry.is_regular_file(error)) {
            recent.push_back(name);
        }
    }
    std::sort(recent.begin(), recent.end());
    // The sizes are unsigned, so subtracting without the comparison would wrap when fewer files
    // exist than are kept.
    const std::size_t excess = recent.size() > KeptRecentReplays ? recent.size() - KeptRecentReplays : 0;
    for (std::size_t i = 0; i < excess; ++i) {
        std::filesystem::remove(std::filesystem::path(ReplayFolder) / recent[i], error);
    }
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& problem) {
    return ReplaceFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), problem);
}
} // namespace

std::string BestReplayPath(const char* title, int difficulty) {
    const std::string stem = ChartStem(title, difficulty);
    return stem.empty() ? "" : std::string(ReplayFolder) + "/" + stem + BestSuffix;
}

bool SaveReplay(const Replay& replay, bool best, std::string& problem) {
    const std::string stem = ChartStem(replay.header.title.c_str(), replay.header.difficulty);
    if (stem.empty()) {
        problem = replay.header.title + ": the title cannot name a file";
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(ReplayFolder, error);
    if (error) {
        problem = std::string(ReplayFolder) + ": " + error.message();
        return false;
    }
    const std::vector<std::uint8_t> bytes = EncodeReplay(replay);
    // The best replay is written first; if that fails, no recent copy is made and nothing old is
    // removed.
    if (best &&
        !Write(BestReplayPath(replay.header.title.c_str(), replay.header.difficulty), bytes, problem)) {
        return false;
    }
    if (!Write(RecentPath(stem), bytes, problem)) {
        return false;
    }
    // Runs after the write, so the new replay counts towards the limit, and a failed save costs no
    // older one.
    RemoveOldestRecent();
    return true;
}

ReplayStatus ReadReplayFile(const std::string& path, Replay& replay, std::string& problem) {
    std::vector<std::uint8_t> bytes;
    switch (ReadRegularFile(path, ReplayFileLimit, bytes, problem)) {
    case RegularFileRead::Read:
        return DecodeReplay(bytes.data(), bytes.size(), replay, problem);
    case RegularFileRead::Missing:
        problem = "no such file";
        return ReplayStatus::Missing;
    default:
        return ReplayStatus::Unreadable;
    }
}

void RemoveStaleReplayFiles() {
    RemoveStaleTemporaryFiles(ReplayFolder, ReplaySuffix);
}
