#pragma once
// An exclusive lock on a folder, held until it goes: it tells a folder in use from one left behind.
#include <string>

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Once. False, without waiting, when `path` is no folder (a link is none) or another holds its lock.
    bool Take(const std::string& path);

private:
    int folder = -1;
};
