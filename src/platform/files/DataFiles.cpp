/*
 * Finds game files by trying each game folder in turn, first the loose file and then that folder's
 * archive, and hands them out whole or byte by byte. The archive settings are global and are
 * looked at on every lookup, so a change affects only later ones. OpenDataFile loads the entire
 * file into a table under a number, and ReadDataByte and CloseDataFile then work on that table
 * without touching the disk. Neither the settings nor the table is guarded by a lock.
 */
#include "platform/files/DataFiles.h"

#include "platform/files/GameFolders.h"
#include "platform/files/RegularFile.h"
#include "platform/files/archive/Archive.h"
#include "platform/platform.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

struct ArchiveSettings {
    bool enabled = false;
    std::string extension;
    std::string key;
};

// A file held in memory; position is the index of the next byte to hand out and stops at the size
// of the contents.
struct OpenFile {
    std::vector<std::uint8_t> contents;
    std::size_t position = 0;
};

// What UseArchives, SetArchiveExtension and SetArchiveKey set for the whole run.
ArchiveSettings archiveSettings;

std::map<int, OpenFile> openFiles;
// Numbers only count up and are not used again after a close, so an old number does not reach a
// newer file.
int nextFileHandle = 1;

constexpr std::string_view dataFolder = "dat/";

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;
constexpr std::size_t TextLimit = 64 * KiB;
constexpr std::size_t MusicLimit = 256 * MiB;
constexpr std::size_t OtherLimit = 16 * MiB;

// Read, or missing; what lies there but cannot be read is told once per read and counts as missing.
bool ReadDiskFile(const std::string& path, std::vector<std::uint8_t>& contents) {
    std::string problem;
    switch (ReadRegularFile(path, DataFileLimit(path), contents, problem)) {
    case RegularFileRead::Read:
        return true;
    case RegularFileRead::Refused:
        std::fprintf(stderr, "%s: %s; read as missing\n", path.c_str(), problem.c_str());
        return false;
    default:
        return false;
    }
}

} // namespace

// Null becomes an empty path. Converting a path twice changes nothing more, so callers may pass
// either form on to ReadDataFile.
std::string ToDiskPath(const char* gamePath) {
    std::string path = gamePath == nullptr ? "" : gamePath;
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

std::size_t DataFileLimit(const std::string& path) {
    // The endings are compared with case, so a name ending in ".TXT" gets the general limit.
    if (path.ends_with(".txt")) {
        return TextLimit;
    }
    return path.ends_with(".ogg") ? MusicLimit : OtherLimit;
}

namespace {

// The entry under dat/ that stands for `diskPath` in the archive; empty when archives are off or the
// path lies outside dat/.
std::string ArchiveEntryOf(std::string diskPath) {
    // Dropping the "./" makes "./dat/a.txt" and "dat/a.txt" both name the entry "a.txt". Only one
    // such prefix is removed.
    if (diskPath.starts_with("./")) {
        diskPath.erase(0, 2);
    }
    if (!archiveSettings.enabled || archiveSettings.extension.empty() || !diskPath.starts_with(dataFolder)) {
        return "";
    }
    return diskPath.substr(dataFolder.size());
}

std::string ArchivePath() {
    return "dat." + archiveSettings.extension;
}

} // namespace

bool ReadDataFile(const std::string& path, std::vector<std::uint8_t>& contents) {
    const std::string diskPath = ToDiskPath(path.c_str());
    const std::string entry = ArchiveEntryOf(diskPath);
    // Each folder of the pair is a whole game folder: its loose file, then its archive.
    for (const std::string& root : GameFolderRoots(diskPath)) {
        // The limit for an archive entry comes from the game path, so it is the same whether the
        // file is loose or packed. A loose file that was refused does not end the search: the
        // archive and the remaining folders are still tried.
        if (ReadDiskFile(InGameFolder(root, diskPath), contents) ||
            (!entry.empty() && ReadArchiveEntry(InGameFolder(root, ArchivePath()), archiveSettings.key, entry,
                                                contents, DataFileLimit(diskPath)))) {
            return true;
        }
    }
    return false;
}

bool DataFileExists(const std::string& path) {
    const std::string diskPath = ToDiskPath(path.c_str());
    const std::string entry = ArchiveEntryOf(diskPath);
    for (const std::string& root : GameFolderRoots(diskPath)) {
        const std::string inFolder = InGameFolder(root, diskPath);
        std::error_code error;
        if (std::filesystem::is_regular_file(inFolder, error)) {
            return true;
        }
        if (std::filesystem::exists(inFolder, error)) {
            // Something else stands in the file's place: the reader refuses it and names it on stderr.
            std::vector<std::uint8_t> refused;
            // The full read searches from the first folder again, so the answer agrees with
            // ReadDataFile even when an archive or a later folder supplies the file.
            return ReadDataFile(path, refused);
        }
        if (!entry.empty() &&
            ArchiveHasEntry(InGameFolder(root, ArchivePath()), archiveSettings.key, entry)) {
            return true;
        }
    }
    return false;
}

int UseArchives(int on) {
    archiveSettings.enabled = on != 0;
    return 0;
}

int SetArchiveExtension(const char* extension) {
    archiveSettings.extension = extension == nullptr ? "" : extension;
    return 0;
}

int SetArchiveKey(const char* key) {
    archiveSettings.key = key == nullptr ? "" : key;
    return 0;
}

int OpenDataFile(const char* path) {
    OpenFile file;
    if (!ReadDataFile(ToDiskPath(path), file.contents)) {
        return -1;
    }
    // The number is taken only after a successful read, and the contents are moved into the table,
    // not copied.
    const int handle = nextFileHandle++;
    openFiles.emplace(handle, std::move(file));
    return handle;
}

int ReadDataByte(int file) {
    const auto found = openFiles.find(file);
    // An unknown or closed number reads as an ended file, so a loop that reads up to the end mark
    // also stops after a failed open.
    if (found == openFiles.end() || found->second.position >= found->second.contents.size()) {
        return DataFileEnd;
    }
    return found->second.contents[found->second.position++];
}

int CloseDataFile(int file) {
    // Erasing frees the contents; closing the same number a second time finds nothing and returns
    // -1.
    return openFiles.erase(file) == 1 ? 0 : -1;
}
