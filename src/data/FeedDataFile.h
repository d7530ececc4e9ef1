#pragma once
#include "platform/files/DataFiles.h"

#include <cstdint>
#include <string>
#include <vector>

// Feeds a reader of the game's text files (InfoReader, ChartReader) the data file at `path` byte by
// byte, then DataFileEnd until the reader has ended; false, with nothing fed, when the file cannot
// be read.
template <typename Reader> bool FeedDataFile(const std::string& path, Reader& reader) {
    std::vector<std::uint8_t> bytes;
    if (!ReadDataFile(path, bytes)) {
        return false;
    }
    for (const std::uint8_t byte : bytes) {
        if (!reader.Feed(byte)) {
            return true;
        }
    }
    while (reader.Feed(DataFileEnd)) {
    }
    return true;
}
