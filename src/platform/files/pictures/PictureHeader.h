#pragma once
// The size a PNG picture states in its header, read before anything is decoded, so that a small
// file claiming a huge picture costs nothing.
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int LargestPictureSide = 4096; // px, either way

struct PictureSize {
    int width = 0;
    int height = 0;
};

// False, with the reason in `problem`, when the bytes do not start as a PNG with an image header, or
// a side is 0 or above LargestPictureSide.
bool ReadPictureHeader(const std::uint8_t* bytes, std::size_t size, PictureSize& picture,
                       std::string& problem);
