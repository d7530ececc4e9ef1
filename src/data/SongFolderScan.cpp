/*
 * Walks the folders of the music directory and judges the info file of each. The listing is taken
 * once, at construction; every Next moves to the following folder, parses its file into a scratch
 * song and sets the outcome, which the caller reads before calling Next again. Message turns a
 * failed outcome into text for the player.
 */
#include "data/SongFolderScan.h"

#include "data/SongPaths.h"
#include "data/SongTitle.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace {
constexpr double FramesPerSecond = 60.0;
constexpr const char* MessageTag = "From:Load";
} // namespace

SongFolderScan::SongFolderScan() {
    ListDirectory(SongMusicFolder, entries);
}

bool SongFolderScan::Next() {
    while (nextEntry < entries.size() && !entries[nextEntry].isDirectory) {
        ++nextEntry;
    }
    if (nextEntry == entries.size()) {
        return false;
    }
    // The index moves on before the file is opened, so a folder that fails is not visited again.
    folder = entries[nextEntry++].name;
    problem.clear();
    reader = InfoReader(scratch);
    const int file = OpenDataFile(SongInfoPath(folder).c_str());
    if (file == -1) {
        outcome = Outcome::Unreadable;
        problem = "info.txt cannot be read";
        // True means that a folder was examined, not that its song is usable; the outcome tells
        // which.
        return true;
    }
    while (reader.Feed(ReadDataByte(file))) {
    }
    CloseDataFile(file);
    Judge();
    return true;
}

void SongFolderScan::Judge() {
    outcome = Outcome::Added;
    // The length is bounded by the array, so a title that fills it without a zero byte is not read
    // past its end.
    problem = SongTitleProblem(std::string_view(scratch.title, strnlen(scratch.title, sizeof scratch.title)),
                               reader.TitleHadZeroByte(), folder);
    if (!problem.empty()) {
        outcome = Outcome::BadTitle;
        return;
    }
    // The play counts the song's length in whole frames of a 32-bit counter.
    const double frames = scratch.lengthSeconds * FramesPerSecond;
    // Both tests are negated so that NaN, which fails every comparison, is refused as well. A
    // length of 120 seconds gives 7200 frames and passes.
    if (!(frames > 0.0) || !(frames < std::numeric_limits<std::int32_t>::max())) {
        outcome = Outcome::BadLength;
        problem = "lengthSeconds is not a usable length";
        return;
    }
    for (const std::int32_t level : scratch.level) {
        // One level below the limit is enough to keep the outcome Added.
        if (level < UnavailableLevel) {
            return;
        }
    }
    outcome = Outcome::NoDifficulty;
    problem =
        "every level is " + std::to_string(UnavailableLevel) + " or more, so no difficulty can be played";
}

std::string SongFolderScan::Message(Language language) const {
    TextId text = TextId::InfoUnreadable;
    switch (outcome) {
    case Outcome::Added:
        return "";
    case Outcome::Unreadable:
        text = TextId::InfoUnreadable;
        break;
    case Outcome::BadTitle:
        text = TextId::TitleNotAFileName;
        break;
    case Outcome::BadLength:
        text = TextId::BadSongLength;
        break;
    case Outcome::NoDifficulty:
        text = TextId::NoPlayableDifficulty;
        break;
    }
    return std::string(GameText(text, language)) + MessageTag + "\n" + folder;
}
