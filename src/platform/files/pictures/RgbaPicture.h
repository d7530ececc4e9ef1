#pragma once
// Pictures as plain RGBA bytes for tools that make pictures: decoding any format the image library
// reads (PNG, JPEG, BMP...) and writing PNG.
#include <cstdint>
#include <string>
#include <vector>

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // rows top to bottom, 4 bytes a pixel
};

// False for anything unreadable or larger than `maxSide` pixels on a side (when the header tells).
bool DecodePicture(const std::string& bytes, int maxSide, RgbaPicture& picture);
bool WritePng(const RgbaPicture& picture, const std::string& path);
