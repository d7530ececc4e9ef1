#pragma once
// Reading the files of a folder that someone else filled (a song to import): a symbolic link is never
// followed and only a regular file is read, so a link cannot lead the reader out of the folder.
#include <cstddef>
#include <string>

enum class NoFollowRead {
    Read,       // `bytes` holds the file, or as much of it as could be read
    Unopenable, // missing, a link, or not readable
    NotRegular, // a folder, a FIFO, a device...
    TooLarge,   // more than the limit
};

// Reads the file at `path` if it is a regular file of at most `limit` bytes. It is opened non-blocking,
// so a FIFO never waits for a writer; `bytes` is replaced only on Read.
NoFollowRead ReadNoFollowFile(const std::string& path, std::size_t limit, std::string& bytes);
