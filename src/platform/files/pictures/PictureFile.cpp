/*
 * Loads picture files and refuses those with an unacceptable header before any pixel is decoded.
 * The two read functions stop at the header, while PictureFileProblem goes on to decode the
 * picture, so it also finds damage behind a good header.
 */
#include "platform/files/pictures/PictureFile.h"

#include "platform/files/DataFiles.h"
#include "platform/files/pictures/PictureHeader.h"

#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// The file's bytes once its header is acceptable; the reason otherwise.
bool ReadChecked(const std::string& path, std::vector<std::uint8_t>& bytes, PictureSize& size,
                 std::string& problem) {
    if (!ReadDataFile(path, bytes)) {
        problem = "is missing or cannot be read";
        return false;
    }
    return ReadPictureHeader(bytes.data(), bytes.size(), size, problem);
}

SDL_Surface* Decode(const std::vector<std::uint8_t>& bytes) {
    // The stream only points into bytes, which must outlive the call. The final 1 makes SDL_image
    // close the stream, also when decoding fails.
    return IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
}

} // namespace

bool ReadPictureFile(const std::string& path, std::vector<std::uint8_t>& bytes, int& width, int& height) {
    PictureSize size;
    std::string problem;
    // A missing file returns without a message from this function; only a refused header prints
    // one.
    if (!ReadDataFile(path, bytes)) {
        return false;
    }
    if (!ReadPictureHeader(bytes.data(), bytes.size(), size, problem)) {
        std::fprintf(stderr, "%s: %s; read as missing\n", path.c_str(), problem.c_str());
        // The caller must not be left with the data of a refused picture.
        bytes.clear();
        return false;
    }
    width = size.width;
    height = size.height;
    return true;
}

bool ReadPictureFileSize(const std::string& path, int& width, int& height) {
    std::vector<std::uint8_t> bytes;
    return ReadPictureFile(path, bytes, width, height);
}

std::string PictureFileProblem(const std::string& path, int& width, int& height) {
    std::vector<std::uint8_t> bytes;
    PictureSize size;
    std::string problem;
    if (!ReadChecked(path, bytes, size, problem)) {
        return problem;
    }
    SDL_Surface* surface = Decode(bytes);
    if (surface == nullptr) {
        return std::string("does not decode (") + IMG_GetError() + ")";
    }
    // This size comes from the decoded surface, not the header, and is set only when there is no
    // problem.
    width = surface->w;
    height = surface->h;
    SDL_FreeSurface(surface);
    return "";
}
