/*
 * Gives the importers the files of a ZIP archive through libzip. Open comes first: it checks the
 * file and its entry count, then keeps the sorted list of accepted entry names. Read looks an
 * entry up by name and unpacks it whole into a string, under a size limit that the caller sets.
 * The archive handle stays open between the two and is released by the destructor.
 */
#include "import/ZipFiles.h"

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>

namespace {
constexpr std::size_t ArchiveLimit = 1u << 30;
// Entries of one archive: all their names are kept, so that a chart or its music is found wherever it
// lies in the archive.
constexpr zip_int64_t EntryLimit = 65536;

bool SafeEntryName(const std::string& name) {
    if (name.empty() || name.back() == '/' || name.front() == '/' || name.find('\\') != std::string::npos) {
        return false;
    }
    // Only a whole ".." step counts: "../a" and "a/../b" are refused, while "..a" and "a..b" pass.
    return name != ".." && name.rfind("../", 0) != 0 && name.find("/../") == std::string::npos;
}
} // namespace

ZipFiles::~ZipFiles() {
    if (archive != nullptr) {
        zip_discard(archive);
    }
}

bool ZipFiles::Open(const std::string& path, std::string& problem) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = "not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(info.st_size) > ArchiveLimit) {
        problem = "larger than 1 GiB";
        return false;
    }
    int error = 0;
    // The handle is kept in the member even when a later check in Open fails, so the destructor
    // still releases it.
    archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        problem = "not a readable ZIP archive";
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > EntryLimit) {
        problem = "more than " + std::to_string(EntryLimit) + " entries";
        return false;
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (name != nullptr && SafeEntryName(name)) {
            names.emplace_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return true;
}

bool ZipFiles::Read(const std::string& name, std::size_t limit, std::string& bytes,
                    std::string& problem) const {
    zip_stat_t info;
    zip_stat_init(&info);
    // Without the size flag info.size means nothing, and both the limit check and the buffer below
    // rest on it.
    if (archive == nullptr || zip_stat(archive, name.c_str(), 0, &info) != 0 ||
        !(info.valid & ZIP_STAT_SIZE)) {
        problem = name + " cannot be read from the archive";
        return false;
    }
    if (info.size > limit) {
        problem = name + " is larger than " + std::to_string(limit >> 20) + " MiB";
        return false;
    }
    zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
    if (file == nullptr) {
        problem = name + " cannot be read from the archive";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(info.size));
    const zip_int64_t got = zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    // zip_fread returns -1 on an error and a smaller count when data runs out, so this one
    // comparison catches both.
    if (got != static_cast<zip_int64_t>(bytes.size())) {
        problem = name + " is damaged in the archive";
        return false;
    }
    return true;
}
