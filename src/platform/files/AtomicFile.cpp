/*
 * Replaces a file by writing its new contents under a random temporary name beside it and renaming
 * that over the target. The order is what protects the old file: write, flush, close, rename, then
 * flush the folder. The naming is shared with the check that recognises leftovers, which the
 * clean-up uses to decide what to remove, so a change to the name's form must be made in both.
 */
#include "platform/files/AtomicFile.h"

#include "platform/files/FailWithErrno.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr std::string_view TemporaryMark = ".tmp";
constexpr int UniqueDigits = 16;
constexpr int NameAttempts = 16;
constexpr mode_t FileMode = 0644;

// The folder to flush after a rename: "save/a.sco" gives "save", "/a.sco" gives "/" and a bare
// "a.sco" gives ".".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string UniqueSuffix(std::mt19937_64& random) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string suffix = "-";
    std::uint64_t value = random();
    // Each digit takes the lowest four bits, so 16 digits use up the whole 64-bit number.
    for (int i = 0; i < UniqueDigits; ++i) {
        suffix += Digits[value & 0xF];
        value >>= 4;
    }
    return suffix;
}

// A write may take only part of the bytes, so the view is shortened by what went out and the rest
// is tried again. An interrupted call wrote nothing and is repeated.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

bool IsTemporaryFileName(std::string_view name, std::string_view targetSuffix) {
    // An older version wrote "<target>.tmp"; this one writes "<target>.tmp-<16 hex digits>".
    if (name.ends_with(TemporaryMark)) {
        return name.substr(0, name.size() - TemporaryMark.size()).ends_with(targetSuffix);
    }
    // The tag is 4 + 1 + 16 = 21 characters long. For "a.sco.tmp-0123456789abcdef" that leaves
    // "a.sco" to compare with the suffix.
    const std::size_t tagLength = TemporaryMark.size() + 1 + UniqueDigits;
    if (name.size() < tagLength) {
        return false;
    }
    const std::string_view tag = name.substr(name.size() - tagLength);
    if (!tag.starts_with(TemporaryMark) || tag[TemporaryMark.size()] != '-' ||
        tag.find_first_not_of("0123456789abcdef", TemporaryMark.size() + 1) != std::string_view::npos) {
        return false;
    }
    return name.substr(0, name.size() - tagLength).ends_with(targetSuffix);
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string& problem) {
    std::random_device seed;
    std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed() ^
                           static_cast<unsigned>(getpid()));
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < NameAttempts && fd < 0; ++attempt) {
        temporary = path + std::string(TemporaryMark) + UniqueSuffix(random);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, FileMode);
        // Only a name already taken is worth another random one; any other error would meet the
        // next name too.
        if (fd < 0 && errno != EEXIST) {
            return FailWithErrno(problem, temporary + " cannot be created");
        }
    }
    if (fd < 0) {
        return FailWithErrno(problem, temporary + " cannot be created");
    }
    // The bytes must be on disk before the rename, or a power cut could leave the new name on an
    // incomplete file.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Kept because close may overwrite errno, and the message should name the first failure.
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        if (!written) {
            errno = writeError;
        }
        // The message is made before unlink, which may change errno.
        const bool failed = FailWithErrno(problem, temporary + " cannot be written");
        ::unlink(temporary.c_str());
        return failed;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const bool failed = FailWithErrno(problem, path + " cannot be replaced");
        ::unlink(temporary.c_str());
        return failed;
    }
    // The rename itself is only durable once the folder is on disk too.
    const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void RemoveStaleTemporaryFiles(const std::string& folder, std::string_view targetSuffix) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (!IsTemporaryFileName(name, targetSuffix)) {
            continue;
        }
        const std::string path = folder + "/" + std::string(name);
        struct stat info;
        // A folder of that name is not ours to remove; unlink never follows a link.
        if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && ::unlink(path.c_str()) != 0) {
            // A file that cannot be removed is reported and the loop goes on with the others.
            std::fprintf(stderr, "%s: cannot be removed: %s\n", path.c_str(), std::strerror(errno));
        }
    }
    ::closedir(listing);
}
