/*
 * Presents a ZIP archive as a list of entry names and reads entries by name. Open must succeed
 * first: it checks the file and its size, opens the archive and then fills the sorted list, and on
 * failure it leaves a short reason in problem. Read passes the limit on to the archive and words
 * the outcome.
 */
#include "import/sources/ZipFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr std::uintmax_t ArchiveLimit = 1u << 30;
// Entries of one archive: all their names are kept, so that a chart or its music is found wherever it
// lies in the archive.
constexpr std::int64_t EntryLimit = 65536;

// Folder entries end in '/' and are dropped, as are absolute names. "../a" and "a/../b" are
// refused, while "..a" is an ordinary file name and passes.
bool SafeEntryName(const std::string& name) {
    if (name.empty() || name.back() == '/' || name.front() == '/' || name.find('\\') != std::string::npos) {
        return false;
    }
    return name != ".." && name.rfind("../", 0) != 0 && name.find("/../") == std::string::npos;
}
} // namespace

bool ZipFiles::Open(const std::string& path, std::string& problem) {
    std::error_code error;
    // status follows symbolic links, so a link to a regular file is accepted.
    if (!fs::is_regular_file(fs::status(path, error))) {
        problem = "not a regular file";
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > ArchiveLimit) {
        problem = error ? "not a regular file" : "larger than 1 GiB";
        return false;
    }
    if (!archive.Open(path)) {
        problem = "not a readable ZIP archive";
        return false;
    }
    const std::int64_t count = archive.EntryCount();
    // Checked before the loop, which therefore adds at most EntryLimit names.
    if (count > EntryLimit) {
        problem = "more than " + std::to_string(EntryLimit) + " entries";
        return false;
    }
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string name = archive.EntryName(i);
        if (SafeEntryName(name)) {
            names.push_back(name);
        }
    }
    // Makes the first match in Find independent of the order in which the archive stores its
    // entries.
    std::sort(names.begin(), names.end());
    return true;
}

bool ZipFiles::Read(const std::string& name, std::size_t limit, std::string& bytes,
                    std::string& problem) const {
    switch (archive.Read(name, limit, bytes)) {
    case ZipEntryRead::Read:
        return true;
    case ZipEntryRead::Unreadable:
        problem = name + " cannot be read from the archive";
        break;
    case ZipEntryRead::TooLarge:
        problem = name + " is larger than " + std::to_string(limit >> 20) + " MiB";
        break;
    case ZipEntryRead::Damaged:
        problem = name + " is damaged in the archive";
        break;
    }
    return false;
}
