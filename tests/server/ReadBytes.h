#pragma once
// The server tests send files as they lie on disk: replays, charts.
#include <fstream>
#include <iterator>
#include <string>

// The whole file at `path`; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
