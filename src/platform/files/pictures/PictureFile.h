#pragma once
// Pictures from the game's data files, checked from their header before they are decoded.
#include <cstdint>
#include <string>
#include <vector>

// The bytes of the picture at `path` and its size from its header; false when it is missing or its
// header is refused (one line on stderr names it), so nothing too large is ever decoded.
bool ReadPictureFile(const std::string& path, std::vector<std::uint8_t>& bytes, int& width, int& height);

// The width and height of the picture at `path` from its header only; false as ReadPictureFile.
bool ReadPictureFileSize(const std::string& path, int& width, int& height);

// Why the picture at `path` cannot be shown ("" when it decodes), and its size when it does; for the
// song checker, which wants the reason rather than a line on stderr.
std::string PictureFileProblem(const std::string& path, int& width, int& height);
