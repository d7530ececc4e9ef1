/*
 * Packs a list of disk files into an encrypted ZIP archive and swaps it into place. ReplaceArchive
 * has WriteArchive build the whole archive under a temporary name and then renames it over the
 * target, so a failure in either step leaves the target as it was.
 */
#include "platform/files/archive/ArchiveWriter.h"

#include "platform/files/archive/ArchiveKey.h"

#include <zip.h>

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Pictures and sounds are compressed already; storing them keeps reading them at start-up cheap.
bool IsCompressedAlready(const std::string& path) {
    const std::string extension = fs::path(path).extension().string();
    // The match is case-sensitive: "a.png" is stored, while "a.PNG" gets the default compression.
    return extension == ".png" || extension == ".ogg";
}

bool WriteArchive(const std::string& path, const std::vector<ArchiveSource>& sources, std::string& where,
                  std::string& problem) {
    int errorCode = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        where = path;
        problem = zip_error_strerror(&error);
        zip_error_fini(&error);
        return false;
    }
    for (const ArchiveSource& source : sources) {
        // Length -1: the whole file.
        zip_source_t* file = zip_source_file(archive, source.path.c_str(), 0, -1);
        zip_int64_t index = -1;
        if (file != nullptr) {
            index = zip_file_add(archive, source.name.c_str(), file, ZIP_FL_ENC_GUESS);
            if (index < 0) {
                // zip_file_add takes over the source only when it succeeds, so a failed add has to
                // free it here.
                zip_source_free(file);
            }
        }
        if (index < 0 || zip_file_set_encryption(archive, index, ZIP_EM_AES_256, ArchiveKey()) != 0 ||
            (IsCompressedAlready(source.path) &&
             zip_set_file_compression(archive, index, ZIP_CM_STORE, 0) != 0)) {
            where = source.path;
            // The error text belongs to the archive, so it is copied before zip_discard frees it.
            problem = zip_strerror(archive);
            zip_discard(archive);
            return false;
        }
    }
    // libzip reads and encrypts the sources only now, so a read error in one of them can surface
    // here under the archive's path. A failed close leaves the archive open, hence the discard.
    if (zip_close(archive) != 0) {
        where = path;
        problem = zip_strerror(archive);
        zip_discard(archive);
        return false;
    }
    return true;
}

} // namespace

bool CanWriteArchives() {
    return zip_encryption_method_supported(ZIP_EM_AES_256, 1) != 0;
}

bool ReplaceArchive(const std::string& path, const std::vector<ArchiveSource>& sources, std::string& where,
                    std::string& problem) {
    // The process ID keeps two packers of the same archive off each other's temporary file:
    // process 42 writes "<path>.part42".
    const std::string temporary = path + ".part" + std::to_string(::getpid());
    std::error_code error;
    if (!WriteArchive(temporary, sources, where, problem)) {
        fs::remove(temporary, error);
        return false;
    }
    fs::rename(temporary, path, error);
    if (error) {
        where = path;
        // The remove below reuses error, so its message is taken first.
        problem = error.message();
        fs::remove(temporary, error);
        return false;
    }
    return true;
}
