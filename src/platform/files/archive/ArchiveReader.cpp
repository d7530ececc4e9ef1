#include "platform/files/archive/ArchiveReader.h"

#include "platform/files/archive/Archive.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t EntryChunkBytes = 64 * 1024;
// A damaged directory may claim any size; memory is reserved only up to this and grows as data arrives.
constexpr zip_uint64_t MaxReserveBytes = 64 * 1024 * 1024;

} // namespace

ArchiveReader::ArchiveReader(const std::string& path, const std::string& key) : path(path), key(key) {
    int errorCode = 0;
    archive = zip_open(path.c_str(), ZIP_RDONLY, &errorCode);
    if (archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        Report(std::string("not a readable archive (") + zip_error_strerror(&error) + ")");
        zip_error_fini(&error);
    }
}

ArchiveReader::~ArchiveReader() {
    if (archive != nullptr) {
        zip_discard(archive);
    }
}

bool ArchiveReader::Contains(const std::string& entryName) const {
    return archive != nullptr && IsSafeEntryName(entryName) &&
           zip_name_locate(archive, entryName.c_str(), ZIP_FL_ENC_RAW) >= 0;
}

bool ArchiveReader::Read(const std::string& entryName, std::vector<std::uint8_t>& contents,
                         std::size_t maxBytes) {
    if (archive == nullptr || !IsSafeEntryName(entryName)) {
        return false;
    }
    const zip_int64_t index = zip_name_locate(archive, entryName.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) {
        return false;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        !(stat.valid & ZIP_STAT_ENCRYPTION_METHOD)) {
        Report("damaged entry \"" + entryName + "\"");
        return false;
    }
    // Only the packer's own entries are trusted: a plain entry could have been slipped in by anyone.
    if (stat.encryption_method != ZIP_EM_AES_256) {
        Report("entry \"" + entryName + "\" is not AES-256 encrypted");
        return false;
    }
    // The recorded size is checked now and the data against it as it arrives, so an entry that
    // inflates beyond the limit costs no more than the limit.
    if (stat.size > maxBytes) {
        std::fprintf(stderr, "%s: entry \"%s\" is larger than %zu bytes; read as missing\n", path.c_str(),
                     entryName.c_str(), maxBytes);
        return false;
    }
    zip_file_t* file = zip_fopen_index_encrypted(archive, index, 0, key.c_str());
    if (file == nullptr) {
        zip_error_t* error = zip_get_error(archive);
        if (zip_error_code_zip(error) == ZIP_ER_WRONGPASSWD) {
            Report("entry \"" + entryName + "\" does not decrypt with the game's archive key");
        } else {
            Report("entry \"" + entryName + "\" cannot be opened (" + zip_error_strerror(error) + ")");
        }
        zip_error_clear(archive);
        return false;
    }
    std::vector<std::uint8_t> data;
    data.reserve(std::min(stat.size, MaxReserveBytes));
    std::uint8_t chunk[EntryChunkBytes];
    bool ok = true;
    std::string problem;
    for (;;) {
        const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
        if (got < 0) {
            problem = zip_error_strerror(zip_file_get_error(file));
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        if (data.size() + static_cast<zip_uint64_t>(got) > stat.size) {
            problem = "longer than recorded";
            ok = false;
            break;
        }
        data.insert(data.end(), chunk, chunk + got);
    }
    // Closing checks the entry's authentication code; a wrong key that slipped past the short
    // password check fails here.
    const int closeError = zip_fclose(file);
    if (ok && closeError != 0) {
        zip_error_t error;
        zip_error_init_with_code(&error, closeError);
        problem = zip_error_strerror(&error);
        zip_error_fini(&error);
        ok = false;
    }
    if (ok && data.size() != stat.size) {
        problem = "shorter than recorded";
        ok = false;
    }
    if (!ok) {
        Report("entry \"" + entryName + "\" is damaged or does not decrypt with the game's archive key (" +
               problem + ")");
        return false;
    }
    contents = std::move(data);
    return true;
}

void ArchiveReader::Report(const std::string& problem) {
    if (reported) {
        return;
    }
    reported = true;
    std::fprintf(stderr, "%s: %s; files that cannot be read from it count as missing\n", path.c_str(),
                 problem.c_str());
}
