#include "platform/files/FolderListing.h"

#include "platform/files/DataFiles.h"
#include "platform/files/GameFolders.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

bool ListGameFolder(const char* path, std::vector<DirectoryEntry>& entries) {
    entries.clear();
    const std::string diskPath = ToDiskPath(path);
    bool listed = false;
    // The player's folder first: of two entries with one name, the player's stands.
    for (const std::string& root : GameFolderRoots(diskPath)) {
        std::error_code error;
        std::filesystem::directory_iterator it(InGameFolder(root, diskPath), error);
        if (error) {
            continue;
        }
        listed = true;
        const std::size_t before = entries.size();
        for (const std::filesystem::directory_entry& entry : it) {
            const std::string name = entry.path().filename().string();
            const auto end = entries.begin() + static_cast<std::ptrdiff_t>(before);
            if (std::none_of(entries.begin(), end,
                             [&name](const DirectoryEntry& e) { return e.name == name; })) {
                std::error_code typeError;
                entries.push_back({name, entry.is_directory(typeError)});
            }
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return listed;
}

std::string GameFolderStamp(const char* path) {
    const std::string diskPath = ToDiskPath(path);
    std::string stamp;
    for (const std::string& root : GameFolderRoots(diskPath)) {
        struct stat info {};
        if (stat(InGameFolder(root, diskPath).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            // The time alone can miss a change in the clock tick of the last one; the count of
            // sub-folders (the links of a folder on most file systems) and the size catch most of those.
            stamp += std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
                     std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + ":" +
                     std::to_string(info.st_nlink) + ":" + std::to_string(info.st_size) + ";";
        }
    }
    return stamp;
}
