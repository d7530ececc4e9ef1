#pragma once
// Pictures from the game's data files, checked from their header before they are decoded.
#include <string>

struct SDL_Surface;

// The picture at `path` decoded, or nullptr when it is missing, refused by its header (one line on
// stderr names it) or does not decode. The caller frees it.
SDL_Surface* DecodePictureFile(const std::string& path);

// The width and height of the picture at `path` from its header only; false as DecodePictureFile.
bool ReadPictureFileSize(const std::string& path, int& width, int& height);

// Why the picture at `path` cannot be shown ("" when it decodes), and its size when it does; for the
// song checker, which wants the reason rather than a line on stderr.
std::string PictureFileProblem(const std::string& path, int& width, int& height);
