/*
 * Creates and moves files and folders with system calls that test for an existing name and act on
 * it in one step, leaving no gap between the two.
 */
#include "platform/files/NewFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

bool WriteNewFile(const std::string& path, const std::string& bytes) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file < 0) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(file, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) {
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // An incomplete write skips the fsync. The descriptor is closed in either case, and an error
    // from close also makes the result false.
    const bool ok = done == bytes.size() && ::fsync(file) == 0;
    return ::close(file) == 0 && ok;
}

bool MakeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0755) == 0 ||
           (errno == EEXIST && std::filesystem::is_directory(std::filesystem::symlink_status(path)));
}

bool MakeTemporaryFolder(std::string& pattern) {
    return ::mkdtemp(pattern.data()) != nullptr;
}

MoveResult MoveWithoutReplacing(const std::string& from, const std::string& to) {
    // The kernel itself refuses a taken name. Failed covers every other error, including a file
    // system that does not support the flag.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return MoveResult::Moved;
    }
    return errno == EEXIST ? MoveResult::Taken : MoveResult::Failed;
}
