#pragma once
// An imported song is built in a fresh folder under dat/ and moved into place whole at the end, so a
// failure half-way leaves nothing behind and no existing song is ever overwritten.
#include "platform/files/FolderLock.h"

#include <set>
#include <string>

class SongFolderBuilder {
public:
    SongFolderBuilder() = default;
    ~SongFolderBuilder(); // removes the building folder with whatever is left in it
    SongFolderBuilder(const SongFolderBuilder&) = delete;
    SongFolderBuilder& operator=(const SongFolderBuilder&) = delete;

    // Makes dat/.import-XXXXXX with music/T/T/score/ in it.
    bool Begin(const std::string& title, std::string& problem);
    // A new file `relative` (such as "info.txt" or "score/easy.csv") in the song's own folder.
    bool WriteSongFile(const std::string& relative, const std::string& bytes, std::string& problem);
    // The path where a song file is made by others (the thumbnail's PNG writer).
    std::string SongFilePath(const std::string& relative) const;
    bool WriteMusic(const std::string& bytes, std::string& problem);
    bool WritePreview(const std::string& bytes, std::string& problem);
    // Moves the music, the preview and the song folder to their places, none over an existing file;
    // on any failure whatever had moved is moved back.
    bool Commit(std::string& problem);

    // Removes every building folder of this process at once (an import interrupted by a signal).
    static void RemoveAllBuilding();

private:
    std::string BuildingMusicFolder() const; // root/music, moved into dat/music at the end

    std::string root; // the building folder; "" when there is none
    std::string title;
    FolderLock lock; // the building folder, locked: it is in use, not left behind
};

// Removes the dat/.import-* folders that an import killed before it could clean up left behind;
// those of an import still running elsewhere are locked and stay.
void RemoveStaleImportFolders();

// True when `title` names nothing yet: no song folder, music, preview or high-score file.
bool TitleIsFree(const std::string& title);
// `base`, or the first of "base (2)", "base (3)"... that is free and not in `taken`, each at most 46 bytes.
std::string FreeTitle(const std::string& base, const std::set<std::string>& taken = {});
