#pragma once
#include "core/FrameRate.h"
#include "core/text/GameText.h"
#include "data/songs/InfoReader.h"
#include "data/songs/SongInfo.h"
#include "platform/files/FolderListing.h"

#include <cstddef>
#include <string>
#include <vector>

// Walks the song folders of the music folder in name order and reads each one's info.txt into one
// record that carries over from song to song (a field a later file does not reach keeps the earlier
// song's value). Shared by the catalogue and the song author's check so both see the same songs.
class SongFolderScan {
public:
    enum class Outcome {
        Added,       // the song joins the catalogue
        Unreadable,  // info.txt could not be opened; the record is unchanged
        BadTitle,    // the title cannot name the song's files
        BadLength,   // lengthSeconds is not a usable positive length within LongestSongSeconds
        BadOffset,   // offsetFrames lies beyond ten minutes either way
        NoDifficulty // every level is UnavailableLevel or more
    };

    SongFolderScan();

    // Reads the next song folder; false when there is none left.
    bool Next();

    const std::string& Folder() const { return folder; }
    Outcome Result() const { return outcome; }
    const std::string& Problem() const { return problem; } // why the song was left out, in words
    const SongInfo& Song() const { return scratch; }
    // What the reader noticed in this folder's info.txt (meaningful unless Unreadable).
    const InfoReader& Info() const { return reader; }
    // The line of the start-up message box that tells the player this folder was left out.
    std::string Message(Language language) const;

    // The longest music the game plays (the mixer's LongestSoundSeconds): a longer song would play
    // in silence.
    static constexpr double LongestSongSeconds = 30 * 60;
    static constexpr int FarthestOffsetFrames = 10 * 60 * FramesPerSecond; // ten minutes

private:
    void Judge();

    std::vector<DirectoryEntry> entries;
    std::size_t nextEntry = 0;
    SongInfo scratch{};
    InfoReader reader{scratch};
    std::string folder;
    Outcome outcome = Outcome::Added;
    std::string problem;
};
