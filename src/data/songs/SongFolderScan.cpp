/*
 * Lists the music folder once, then takes one folder per call of Next: its info.txt is fed through
 * the reader into the shared record, and Judge decides whether the song can be used. Outcome,
 * problem, folder and record describe the latest folder only, so a caller must take what it needs
 * before the next call. Values read from a folder that is then left out stay in the record and can
 * carry over as well.
 */
#include "data/songs/SongFolderScan.h"

#include "core/FrameRate.h"
#include "data/FeedDataFile.h"
#include "data/songs/SongPaths.h"
#include "data/songs/SongTitle.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr const char* MessageTag = "From:Load";
} // namespace

SongFolderScan::SongFolderScan() {
    ListGameFolder(SongMusicFolder, entries);
}

bool SongFolderScan::Next() {
    // Plain files beside the song folders are passed over without an outcome.
    while (nextEntry < entries.size() && !entries[nextEntry].isDirectory) {
        ++nextEntry;
    }
    if (nextEntry == entries.size()) {
        return false;
    }
    folder = entries[nextEntry++].name;
    problem.clear();
    // A fresh reader starts again at field 0 with its marks cleared, while the record it writes to
    // is deliberately not reset.
    reader = InfoReader(scratch);
    if (!FeedDataFile(SongInfoPath(folder), reader)) {
        outcome = Outcome::Unreadable;
        problem = "info.txt cannot be read";
        return true;
    }
    Judge();
    return true;
}

// The tests run in a fixed order and the first failure decides the outcome, so a song with several
// faults is reported for one of them.
void SongFolderScan::Judge() {
    outcome = Outcome::Added;
    problem = SongTitleProblem(std::string_view(scratch.title, strnlen(scratch.title, sizeof scratch.title)),
                               reader.TitleHadZeroByte(), folder);
    if (!problem.empty()) {
        outcome = Outcome::BadTitle;
        return;
    }
    // A play runs for the song's length in frames and its music must last as long.
    const double frames = scratch.lengthSeconds * FramesPerSecond;
    // Written as a negation so that NaN, for which every comparison is false, is refused along
    // with zero and negative lengths.
    if (!(frames > 0.0)) {
        outcome = Outcome::BadLength;
        problem = "lengthSeconds is not a usable length (above 0)";
        return;
    }
    if (!(scratch.lengthSeconds <= LongestSongSeconds)) {
        outcome = Outcome::BadLength;
        // The cap comes before the cast because an infinite or huge length does not fit a long
        // long; infinity is shown as 1000000000000000.
        problem = "lengthSeconds " +
                  std::to_string(static_cast<long long>(std::min(scratch.lengthSeconds, 1e15))) +
                  " is longer than the longest music the game plays (" +
                  std::to_string(static_cast<int>(LongestSongSeconds)) + " seconds)";
        return;
    }
    // Compares against both ends instead of taking the absolute value, which would overflow for
    // the smallest 32-bit number.
    if (scratch.offsetFrames < -FarthestOffsetFrames || scratch.offsetFrames > FarthestOffsetFrames) {
        outcome = Outcome::BadOffset;
        problem = "offsetFrames " + std::to_string(scratch.offsetFrames) + " lies beyond " +
                  std::to_string(FarthestOffsetFrames) + " frames (ten minutes) either way";
        return;
    }
    // One level below 100 is enough: 100, 100, 7, 100 returns at the third with the outcome still
    // Added.
    for (const std::int32_t level : scratch.level) {
        if (level < UnavailableLevel) {
            return;
        }
    }
    outcome = Outcome::NoDifficulty;
    problem =
        "every level is " + std::to_string(UnavailableLevel) + " or more, so no difficulty can be played";
}

// Names the folder rather than the title, which may be unusable or left from an earlier song. The
// detail in `problem` is not part of this line.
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
    case Outcome::BadOffset:
        text = TextId::SongOffsetTooFar;
        break;
    case Outcome::NoDifficulty:
        text = TextId::NoPlayableDifficulty;
        break;
    }
    return std::string(GameText(text, language)) + MessageTag + " [" + folder + "]";
}
