/*
 * Builds a song in a hidden folder under dat and moves it into place once it is complete. Begin
 * makes and locks the folder, the Write functions fill it, Commit renames the parts to their final
 * places, and the destructor removes what remains, whether or not Commit was reached. The set
 * `building` lets RemoveAllBuilding clear unfinished folders from another thread, while the lock
 * on each folder tells RemoveStaleImportFolders which ones are still in use. FreeTitle and
 * TitleIsFree find a title that none of the final places holds.
 */
#include "import/SongFolderBuilder.h"

#include "data/SongTitle.h"
#include "import/SafeText.h"
#include "platform/files/GameFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    struct stat info {};
    // lstat does not follow a link, so even a link that leads nowhere makes a title taken.
    return ::lstat(FindGameFile(path).c_str(), &info) == 0;
}

bool WriteNewFile(const std::string& path, const std::string& bytes) {
    // O_EXCL makes this fail when the name exists, so no file is ever overwritten.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file < 0) {
        return false;
    }
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from `done`; an error leaves
    // `done` short and the result false.
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(file, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) {
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    const bool ok = done == bytes.size() && ::fsync(file) == 0;
    return ::close(file) == 0 && ok;
}

constexpr std::string_view BuildingPrefix = ".import-";

// The folders being built now, for a signal's clean-up on another thread.
std::mutex buildingMutex;
// Read and changed only with buildingMutex held.
std::set<std::string> building;

void RemoveFolder(const std::string& path) {
    // A file made in it while it goes is removed by the next pass.
    std::error_code error;
    for (int pass = 0; pass < 3 && fs::exists(fs::symlink_status(path, error)); ++pass) {
        fs::remove_all(path, error);
    }
}

bool MakeFolder(const std::string& path) {
    // A folder that is already there will do, but a link to one will not, since the link itself is
    // examined.
    return ::mkdir(path.c_str(), 0755) == 0 ||
           (errno == EEXIST && fs::is_directory(fs::symlink_status(path)));
}

} // namespace

SongFolderBuilder::~SongFolderBuilder() {
    if (!root.empty()) {
        // Held during the removal as well, so that RemoveAllBuilding does not work on the same
        // folder at the same time. The lock on the folder is closed only afterwards: until it is
        // gone, other processes see it as in use.
        std::lock_guard<std::mutex> guard(buildingMutex);
        building.erase(root);
        RemoveFolder(root);
    }
    if (lock >= 0) {
        ::close(lock);
    }
}

void SongFolderBuilder::RemoveAllBuilding() {
    std::lock_guard<std::mutex> guard(buildingMutex);
    for (const std::string& folder : building) {
        RemoveFolder(folder);
    }
}

void RemoveStaleImportFolders() {
    DIR* listing = ::opendir("dat");
    if (listing == nullptr) {
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(BuildingPrefix)) {
            continue;
        }
        const std::string path = "dat/" + std::string(name);
        const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) {
            continue; // not a folder: not one of ours
        }
        // A flock ends with the process that held it, so getting it here means that no builder is
        // at work in the folder any more. LOCK_NB passes over one in use instead of waiting for
        // it.
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0) {
            stale.push_back(path);
        }
        ::close(folder);
    }
    ::closedir(listing);
    // Removed only after the listing is closed, so that dat does not change while it is being
    // read.
    for (const std::string& path : stale) {
        RemoveFolder(path);
    }
}

bool SongFolderBuilder::Begin(const std::string& songTitle, std::string& problem) {
    title = songTitle;
    std::string pattern = "dat/" + std::string(BuildingPrefix) + "XXXXXX";
    {
        // One lock spans the making and the noting of the folder; otherwise a clean-up in between
        // would miss it.
        std::lock_guard<std::mutex> guard(buildingMutex);
        if (::mkdtemp(pattern.data()) == nullptr) {
            problem = "cannot make a folder in dat";
            return false;
        }
        root = pattern;
        building.insert(root);
    }
    // Held while it is built, so that another import or the game does not take it for stale.
    lock = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        problem = "cannot make a folder in dat";
        return false;
    }
    // mkdir makes one level at a time, so parents come first. For the title "A" this gives music,
    // music/A, music/A/A and music/A/A/score.
    for (const std::string& folder : {root + "/music", root + "/music/" + title,
                                      root + "/music/" + title + "/" + title, SongFilePath("score")}) {
        if (!MakeFolder(folder)) {
            problem = "cannot make a folder in dat";
            return false;
        }
    }
    return true;
}

std::string SongFolderBuilder::SongFilePath(const std::string& relative) const {
    return root + "/music/" + title + "/" + title + "/" + relative;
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

bool SongFolderBuilder::Commit(std::string& problem) {
    for (const char* folder : {"dat/music", "dat/bgm", "dat/intro"}) {
        if (!MakeFolder(folder)) {
            problem = std::string("cannot make ") + folder;
            return false;
        }
    }
    // The song folder goes last: the game lists a song only once its folder is there.
    const std::pair<std::string, std::string> moves[] = {
        {root + "/bgm.ogg", "dat/bgm/" + title + ".ogg"},
        {root + "/intro.ogg", "dat/intro/" + title + ".ogg"},
        {root + "/music/" + title, "dat/music/" + title},
    };
    std::vector<const std::pair<std::string, std::string>*> moved;
    for (const auto& move : moves) {
        // RENAME_NOREPLACE fails with EEXIST when the target exists. A title that another process
        // took after FreeTitle looked is thus reported, not overwritten.
        if (::renameat2(AT_FDCWD, move.first.c_str(), AT_FDCWD, move.second.c_str(), RENAME_NOREPLACE) != 0) {
            problem = errno == EEXIST ? "the title \"" + title + "\" was taken while importing"
                                      : "cannot move the song into dat";
            // Undone from the last move to the first: if the song folder cannot be moved, the
            // preview and then the music go back under `root`, where the destructor removes them.
            for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
                ::rename((*it)->second.c_str(), (*it)->first.c_str());
            }
            return false;
        }
        moved.push_back(&move);
    }
    return true;
}

bool TitleIsFree(const std::string& title) {
    // Files under dat/point alone are enough to make a title taken, even when no song folder has
    // that name.
    for (const char* suffix : {"_E.sco", "_N.sco", "_H.sco", "_EX.sco"}) {
        if (Exists("dat/point/" + title + suffix)) {
            return false;
        }
    }
    return !Exists("dat/music/" + title) && !Exists("dat/bgm/" + title + ".ogg") &&
           !Exists("dat/intro/" + title + ".ogg");
}

std::string FreeTitle(const std::string& base, const std::set<std::string>& taken) {
    // `taken` covers titles that were chosen in this import but are not on disk yet.
    if (taken.count(base) == 0 && TitleIsFree(base)) {
        return base;
    }
    for (int number = 2;; ++number) {
        const std::string suffix = " (" + std::to_string(number) + ")";
        // The base is shortened so that the number still fits in SongTitleLimit: " (2)" needs 4
        // bytes and " (10)" needs 5. CutUtf8 drops whole characters, so the title may come out a
        // little shorter than the limit.
        const std::string title = CutUtf8(base, SongTitleLimit - suffix.size()) + suffix;
        if (taken.count(title) == 0 && TitleIsFree(title)) {
            return title;
        }
    }
}
