/*
 * Builds an imported song in a temporary folder under dat and moves the finished parts into the
 * game's folders. Begin makes and locks the folder, the Write methods fill it, Commit moves its
 * contents out, and the destructor removes whatever remains, also after a success. A set of
 * folders shared under a mutex lets RemoveAllBuilding clean up from another thread. FreeTitle and
 * TitleIsFree find a title beforehand, and Commit still refuses to replace anything.
 */
#include "import/writer/SongFolderBuilder.h"

#include "data/scores/HighScoreFile.h"
#include "data/songs/SongPaths.h"
#include "data/songs/SongTitle.h"
#include "import/SafeText.h"
#include "platform/files/GameFolders.h"
#include "platform/files/NewFiles.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// In the player's folder or, installed, in the shipped one: a shipped song's title is taken too.
bool Exists(const std::string& path) {
    // The link itself is looked at, not its target, so a dangling link still makes the name taken.
    std::error_code error;
    return fs::exists(fs::symlink_status(FindGameFile(path), error));
}

constexpr std::string_view BuildingPrefix = ".import-";

// The folders being built now, for a signal's clean-up on another thread.
std::mutex buildingMutex;
std::set<std::string> building;

void RemoveFolder(const std::string& path) {
    // A file made in it while it goes is removed by the next pass.
    std::error_code error;
    for (int pass = 0; pass < 3 && fs::exists(fs::symlink_status(path, error)); ++pass) {
        fs::remove_all(path, error);
    }
}

} // namespace

SongFolderBuilder::~SongFolderBuilder() {
    if (!root.empty()) {
        // The mutex is held through the removal, so RemoveAllBuilding cannot work on the same
        // folder meanwhile. The member `lock` is destroyed only after this body.
        std::lock_guard<std::mutex> guard(buildingMutex);
        building.erase(root);
        RemoveFolder(root);
    }
}

void SongFolderBuilder::RemoveAllBuilding() {
    std::lock_guard<std::mutex> guard(buildingMutex);
    // The names stay in the set: each destructor erases its own later, and removing a folder
    // already gone does nothing.
    for (const std::string& folder : building) {
        RemoveFolder(folder);
    }
}

void RemoveStaleImportFolders() {
    // Collected first and removed afterwards, because deleting entries while a directory_iterator
    // walks the folder leaves open what it still visits.
    std::vector<std::string> stale;
    std::error_code error;
    for (fs::directory_iterator it("dat", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(BuildingPrefix)) {
            continue;
        }
        // Not a folder (not one of ours), or locked by an import still running.
        const std::string path = "dat/" + name;
        if (FolderLock().Take(path)) {
            stale.push_back(path);
        }
    }
    for (const std::string& path : stale) {
        RemoveFolder(path);
    }
}

bool SongFolderBuilder::Begin(const std::string& songTitle, std::string& problem) {
    title = songTitle;
    std::string pattern = "dat/" + std::string(BuildingPrefix) + "XXXXXX";
    {
        // Making the folder and listing it happen under one lock, so RemoveAllBuilding cannot run
        // between the two and miss it.
        std::lock_guard<std::mutex> guard(buildingMutex);
        if (!MakeTemporaryFolder(pattern)) {
            problem = "cannot make a folder in dat";
            return false;
        }
        // From here on the destructor removes the folder, so later failures simply return.
        root = pattern;
        building.insert(root);
    }
    // Held while it is built, so that another import or the game does not take it for stale.
    if (!lock.Take(root)) {
        problem = "cannot make a folder in dat";
        return false;
    }
    // Parents come before children: for title T these are music, music/T, music/T/T and
    // music/T/T/score.
    for (const std::string& folder :
         {BuildingMusicFolder(), BuildingMusicFolder() + "/" + title,
          SongFolderIn(BuildingMusicFolder(), title), SongFilePath(SongChartFolderName)}) {
        if (!MakeFolder(folder)) {
            problem = "cannot make a folder in dat";
            return false;
        }
    }
    return true;
}

std::string SongFolderBuilder::BuildingMusicFolder() const {
    return root + "/music";
}

std::string SongFolderBuilder::SongFilePath(const std::string& relative) const {
    return SongFolderIn(BuildingMusicFolder(), title) + "/" + relative;
}

bool SongFolderBuilder::WriteSongFile(const std::string& relative, const std::string& bytes,
                                      std::string& problem) {
    if (!WriteNewFile(SongFilePath(relative), bytes)) {
        problem = "cannot write " + relative;
        return false;
    }
    return true;
}

bool SongFolderBuilder::WriteMusic(const std::string& bytes, std::string& problem) {
    // Lies beside music/, not in it, because Commit moves the song's folder as a whole and the
    // music to a place of its own.
    if (!WriteNewFile(root + "/bgm.ogg", bytes)) {
        problem = "cannot write the music";
        return false;
    }
    return true;
}

bool SongFolderBuilder::WritePreview(const std::string& bytes, std::string& problem) {
    if (!WriteNewFile(root + "/intro.ogg", bytes)) {
        problem = "cannot write the preview";
        return false;
    }
    return true;
}

// Needs WriteMusic and WritePreview to have succeeded, since both files are moved and one failed
// move ends the commit.
bool SongFolderBuilder::Commit(std::string& problem) {
    for (const char* folder : {SongMusicFolder, SongBgmFolder, SongIntroFolder}) {
        if (!MakeFolder(folder)) {
            problem = std::string("cannot make ") + folder;
            return false;
        }
    }
    // The song folder goes last: the game lists a song only once its folder is there.
    const std::pair<std::string, std::string> moves[] = {
        {root + "/bgm.ogg", SongMusicPath(title)},
        {root + "/intro.ogg", SongPreviewPath(title)},
        {BuildingMusicFolder() + "/" + title, SongTitleFolder(title)},
    };
    std::vector<const std::pair<std::string, std::string>*> moved;
    for (const auto& move : moves) {
        const MoveResult result = MoveWithoutReplacing(move.first, move.second);
        if (result != MoveResult::Moved) {
            problem = result == MoveResult::Taken ? "the title \"" + title + "\" was taken while importing"
                                                  : "cannot move the song into dat";
            std::error_code error;
            // Undone newest first: if the song folder cannot be moved, the preview goes back, then
            // the music, and the destructor deletes both.
            for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
                fs::rename((*it)->second, (*it)->first, error);
            }
            return false;
        }
        moved.push_back(&move);
    }
    return true;
}

bool TitleIsFree(const std::string& title) {
    // A record left under this title also makes it taken, so that a new song does not start with
    // old scores.
    for (int difficulty = 0; difficulty < DifficultyCount; ++difficulty) {
        // A title the game cannot keep records of has none.
        if (const std::string record = HighScorePath(title.c_str(), difficulty);
            !record.empty() && Exists(record)) {
            return false;
        }
    }
    return !Exists(SongTitleFolder(title)) && !Exists(SongMusicPath(title)) &&
           !Exists(SongPreviewPath(title));
}

// The title is not reserved: another import may take it before Commit, which then fails. `base`
// can come back uncut, so it must already be within the limit.
std::string FreeTitle(const std::string& base, const std::set<std::string>& taken) {
    if (taken.count(base) == 0 && TitleIsFree(base)) {
        return base;
    }
    for (int number = 2;; ++number) {
        const std::string suffix = " (" + std::to_string(number) + ")";
        // The suffix counts towards the limit: of 46 bytes, " (2)" takes 4 and leaves 42 for the
        // base, " (10)" leaves 41.
        const std::string title = CutUtf8(base, SongTitleLimit - suffix.size()) + suffix;
        if (taken.count(title) == 0 && TitleIsFree(title)) {
            return title;
        }
    }
}
