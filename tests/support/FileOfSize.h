#pragma once
// Files of a given size, for the limits of the readers that refuse what is too large.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

// Writes `count` bytes to `path` and returns the path.
inline std::filesystem::path FileOfSize(const std::filesystem::path& path, std::size_t count) {
    std::ofstream(path, std::ios::binary) << std::string(count, 'x');
    return path;
}
