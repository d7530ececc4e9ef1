/*
 * Locks a folder with flock on a descriptor kept open for the object's lifetime, since closing it
 * releases the lock.
 */
#include "platform/files/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FolderLock::~FolderLock() {
    if (folder >= 0) {
        ::close(folder);
    }
}

bool FolderLock::Take(const std::string& path) {
    folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return folder >= 0 && ::flock(folder, LOCK_EX | LOCK_NB) == 0;
}
