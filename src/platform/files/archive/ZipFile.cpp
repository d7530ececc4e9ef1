/*
 * Reads single entries of an ordinary ZIP archive into memory under a size limit. Open comes
 * first; Read then looks up the recorded size and inflates only an entry that fits the limit. The
 * archive stays open until the destructor.
 */
#include "platform/files/archive/ZipFile.h"

#include <zip.h>

ZipFile::~ZipFile() {
    if (archive != nullptr) {
        zip_discard(archive);
    }
}

bool ZipFile::Open(const std::string& path) {
    int error = 0;
    archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    return archive != nullptr;
}

std::int64_t ZipFile::EntryCount() const {
    return zip_get_num_entries(archive, 0);
}

std::string ZipFile::EntryName(std::int64_t index) const {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(index), 0);
    return name != nullptr ? name : "";
}

ZipEntryRead ZipFile::Read(const std::string& name, std::size_t limit, std::string& bytes) const {
    zip_stat_t info;
    zip_stat_init(&info);
    if (archive == nullptr || zip_stat(archive, name.c_str(), 0, &info) != 0 ||
        !(info.valid & ZIP_STAT_SIZE)) {
        return ZipEntryRead::Unreadable;
    }
    if (info.size > limit) {
        return ZipEntryRead::TooLarge;
    }
    zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
    if (file == nullptr) {
        return ZipEntryRead::Unreadable;
    }
    // Earlier returns leave bytes untouched; a damaged entry leaves it resized.
    bytes.resize(static_cast<std::size_t>(info.size));
    const zip_int64_t got = zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    // A read error gives a negative count, which matches no size, so it is Damaged too. An empty
    // entry reads 0 of 0 bytes.
    return got == static_cast<zip_int64_t>(bytes.size()) ? ZipEntryRead::Read : ZipEntryRead::Damaged;
}
