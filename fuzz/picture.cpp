// Picture header reader: any bytes are refused with a reason, or give a size within the limits that
// is the one the header states.
#include "platform/files/pictures/PictureHeader.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PictureSize picture;
    std::string problem;
    if (!ReadPictureHeader(data, size, picture, problem)) {
        if (problem.empty() || picture.width != 0 || picture.height != 0) {
            std::abort();
        }
        return 0;
    }
    const auto side = [&](std::size_t offset) {
        return static_cast<int>((std::uint32_t{data[offset]} << 24) |
                                (std::uint32_t{data[offset + 1]} << 16) |
                                (std::uint32_t{data[offset + 2]} << 8) | std::uint32_t{data[offset + 3]});
    };
    constexpr std::size_t WidthOffset = 16;
    constexpr std::size_t HeightOffset = 20;
    if (picture.width < 1 || picture.width > LargestPictureSide || picture.height < 1 ||
        picture.height > LargestPictureSide || size < HeightOffset + 4 ||
        picture.width != side(WidthOffset) || picture.height != side(HeightOffset)) {
        std::abort();
    }
    return 0;
}
