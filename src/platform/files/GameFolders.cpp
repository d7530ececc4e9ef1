/*
 * Works out which folder takes the player's files and which holds the shipped data, then resolves
 * relative paths against both. GameFoldersOfThisProgram gathers the executable's path and the
 * environment for ChooseGameFolders, which creates nothing; EnterGameFolders makes the player's
 * folder, changes into it and stores the shipped one in shippedFolder. The lookups read that
 * variable, so until EnterGameFolders has run they search only the path as given.
 */
#include "platform/files/GameFolders.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/FailWithErrno.h"
#include "platform/files/RegularFile.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The shipped folder of the running game; empty from a checkout.
std::string shippedFolder;

constexpr mode_t NewFolderMode = 0700;
constexpr std::size_t SettingsLimit = 64 * 1024;

// Every missing folder on the way to `folder` is made with NewFolderMode; existing ones stay as they are.
bool MakeFolders(const std::string& folder, std::string& problem) {
    fs::path made;
    // Grows the path one part at a time: "/home/a/b" tries "/", "/home", "/home/a" and
    // "/home/a/b", and EEXIST lets those already there pass.
    for (const fs::path& part : fs::path(folder)) {
        made /= part;
        if (::mkdir(made.c_str(), NewFolderMode) != 0 && errno != EEXIST) {
            return FailWithErrno(problem, "cannot make " + made.string());
        }
    }
    // mkdir reports EEXIST for a plain file too, so the finished path is checked once more. stat
    // follows links, so a link to a folder is accepted.
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return FailWithErrno(problem, "cannot use " + folder);
    }
    return true;
}

// The player starts with the shipped settings; after that they are the player's own.
bool CopyShippedSettings(const std::string& shipped, const char* settingsFile, std::string& problem) {
    struct stat info {};
    // lstat also sees a dangling link, so anything at that name counts as the player's settings
    // and is left alone. Only ENOENT leads to a copy.
    if (::lstat(settingsFile, &info) == 0 || errno != ENOENT) {
        return true;
    }
    std::vector<std::uint8_t> bytes;
    std::string readProblem;
    if (ReadRegularFile(shipped + "/" + settingsFile, SettingsLimit, bytes, readProblem) !=
        RegularFileRead::Read) {
        return true; // nothing to copy: every setting reads as its default
    }
    std::string writeProblem;
    if (!ReplaceFileAtomically(settingsFile,
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                               writeProblem)) {
        problem = "cannot write " + std::string(settingsFile) + ": " + writeProblem;
        return false;
    }
    return true;
}

} // namespace

GameFolderPair ChooseGameFolders(const std::string& executable, const std::string& shippedRelative,
                                 const std::string& chosen, const char* xdgDataHome, const char* home) {
    // The executable "/opt/g/bin/g" with "../share/g" gives "/opt/g/share/g". The ".." is removed
    // from the text alone, without asking the disk.
    const fs::path shipped = (fs::path(executable).parent_path() / shippedRelative).lexically_normal();
    std::error_code error;
    if (executable.empty() || !fs::is_directory(shipped / "dat", error)) {
        return {chosen, ""};
    }
    GameFolderPair folders{chosen, shipped.string()};
    if (!folders.player.empty()) {
        return folders;
    }
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        folders.player = std::string(xdgDataHome) + "/zelvonia";
    } else if (home != nullptr && home[0] != '\0') {
        folders.player = std::string(home) + "/.local/share/zelvonia";
    }
    // With neither variable usable the player's folder stays empty, and EnterGameFolders refuses
    // such a pair.
    return folders;
}

GameFolderPair GameFoldersOfThisProgram(const std::string& chosen) {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    const char* folder = std::getenv("ZELVONIA_GAME_FOLDER");
    const char* home = std::getenv("HOME");
    // Without a usable HOME the user database supplies the home folder, or null when it has no
    // entry for this user.
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    return ChooseGameFolders(error ? "" : executable.string(), ZELVONIA_SHIPPED_RELATIVE,
                             chosen.empty() && folder != nullptr ? folder : chosen,
                             std::getenv("XDG_DATA_HOME"), home);
}

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.string();
}

bool EnterGameFolders(const GameFolderPair& folders, const char* settingsFile, std::string& problem) {
    if (!folders.shipped.empty() && folders.player.empty()) {
        problem = "no folder for the player's files: set XDG_DATA_HOME or HOME";
        return false;
    }
    if (!folders.shipped.empty() && !MakeFolders(folders.player, problem)) {
        return false;
    }
    if (!folders.player.empty() && ::chdir(folders.player.c_str()) != 0) {
        return FailWithErrno(problem, "cannot enter " + folders.player);
    }
    // Set only once the folder has been entered, so a failure before this point leaves the lookups
    // as they were.
    shippedFolder = folders.shipped;
    if (shippedFolder.empty()) {
        return true;
    }
    // The relative name works only after the chdir above; it puts dat/ in the player's folder.
    if (::mkdir("dat", NewFolderMode) != 0 && errno != EEXIST) {
        return FailWithErrno(problem, "cannot make " + folders.player + "/dat");
    }
    return CopyShippedSettings(shippedFolder, settingsFile, problem);
}

std::vector<std::string> GameFolderRoots(const std::string& diskPath) {
    if (shippedFolder.empty() || diskPath.empty() || diskPath.front() == '/') {
        return {""};
    }
    return {"", shippedFolder};
}

std::string InGameFolder(const std::string& root, const std::string& diskPath) {
    return root.empty() ? diskPath : root + "/" + diskPath;
}

std::string FindGameFile(const std::string& diskPath) {
    for (const std::string& root : GameFolderRoots(diskPath)) {
        const std::string path = InGameFolder(root, diskPath);
        struct stat info {};
        // lstat does not follow links, so even a dangling link in the player's folder hides the
        // shipped file of that name.
        if (::lstat(path.c_str(), &info) == 0) {
            return path;
        }
    }
    return diskPath;
}
