#pragma once
// Reading files that anyone may have dropped into the game folder: only a regular file is read, and
// only up to a size fixed by the caller, so a directory, a FIFO, a device or a huge file can neither
// block, crash nor exhaust memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class RegularFileRead {
    Read,    // `contents` holds the whole file
    Missing, // nothing at that path (or a folder on the way is missing)
    Refused, // something is there but it is not a regular file of at most the limit; see `problem`
};

// Reads the regular file at `path` if it holds at most `maxBytes` bytes. The type is checked on the
// opened descriptor (opened non-blocking, so a FIFO never waits for a writer), the size before any
// memory is taken. `contents` is replaced only on Read; `problem` is set only on Refused.
RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes,
                                std::vector<std::uint8_t>& contents, std::string& problem);
