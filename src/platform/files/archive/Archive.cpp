#include "platform/files/archive/Archive.h"

#include "platform/files/archive/ArchiveReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace {

// What tells one archive file from another at the same path: a repacked archive (written to a
// temporary file and renamed) or one changed in place is opened afresh.
struct FileStamp {
    dev_t device;
    ino_t inode;
    off_t size;
    time_t modifiedSeconds;
    long modifiedNanoseconds;

    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

struct OpenArchive {
    FileStamp stamp;
    std::unique_ptr<ArchiveReader> reader;
};

// The reader of the archive at `archivePath` as it is on disk now; null when there is no such file.
ArchiveReader* OpenedArchive(const std::string& archivePath, const std::string& key) {
    // The platform's one cache of open archives, keyed by path and key: start-up reads hundreds of
    // files and each would otherwise re-read the ZIP directory. A broken archive stays cached too,
    // so it is reported once. Entries live until the process ends; the game is single-threaded.
    static std::map<std::pair<std::string, std::string>, OpenArchive> openArchives;

    const auto cacheKey = std::make_pair(archivePath, key);
    const std::optional<FileStamp> stamp = StampOf(archivePath);
    if (!stamp) {
        openArchives.erase(cacheKey);
        return nullptr;
    }
    auto found = openArchives.find(cacheKey);
    if (found == openArchives.end() || !(found->second.stamp == *stamp)) {
        OpenArchive opened{*stamp, std::make_unique<ArchiveReader>(archivePath, key)};
        found = openArchives.insert_or_assign(cacheKey, std::move(opened)).first;
    }
    return found->second.reader.get();
}

} // namespace

bool ReadArchiveEntry(const std::string& archivePath, const std::string& key, const std::string& entryName,
                      std::vector<std::uint8_t>& contents, std::size_t maxBytes) {
    ArchiveReader* reader = OpenedArchive(archivePath, key);
    return reader != nullptr && reader->Read(entryName, contents, std::min(maxBytes, ArchiveEntryLimit));
}

bool ArchiveHasEntry(const std::string& archivePath, const std::string& key, const std::string& entryName) {
    const ArchiveReader* reader = OpenedArchive(archivePath, key);
    return reader != nullptr && reader->Contains(entryName);
}

bool IsSafeEntryName(const std::string& entryName) {
    if (entryName.empty() || entryName.front() == '/' || entryName.find('\\') != std::string::npos ||
        entryName.find('\0') != std::string::npos) {
        return false;
    }
    if (entryName.size() >= 2 && entryName[1] == ':') {
        return false; // a drive letter
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = entryName.find('/', start);
        const std::string part =
            entryName.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (end == std::string::npos) {
            return true;
        }
        start = end + 1;
    }
}
