/*
 * Checks that a buffer opens with a PNG signature and image header, and takes the picture's size
 * from fixed offsets there. Nothing behind the size fields is looked at, and the result is written
 * only on success.
 */
#include "platform/files/pictures/PictureHeader.h"

#include <cstring>

namespace {

constexpr std::uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t SignatureBytes = sizeof Signature;
// The first chunk: its length (always 13), "IHDR", then width and height, big-endian.
constexpr std::uint32_t HeaderChunkLength = 13;
// With the 8-byte signature the type lies at 12, the width at 16 and the height at 20, so 24 bytes
// are needed.
constexpr std::size_t ChunkTypeOffset = SignatureBytes + 4;
constexpr std::size_t WidthOffset = ChunkTypeOffset + 4;
constexpr std::size_t HeightOffset = WidthOffset + 4;
constexpr std::size_t HeaderBytes = HeightOffset + 4;

std::uint32_t BigEndian(const std::uint8_t* bytes) {
    // Each byte is widened before its shift, since a plain int could overflow at 24 bits. Bytes 0,
    // 0, 1, 0 give 256.
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

} // namespace

bool ReadPictureHeader(const std::uint8_t* bytes, std::size_t size, PictureSize& picture,
                       std::string& problem) {
    // The size test has to come first: it keeps the comparisons after it inside the buffer.
    if (size < HeaderBytes || std::memcmp(bytes, Signature, SignatureBytes) != 0 ||
        BigEndian(bytes + SignatureBytes) != HeaderChunkLength ||
        std::memcmp(bytes + ChunkTypeOffset, "IHDR", 4) != 0) {
        problem = "is not a PNG picture";
        return false;
    }
    const std::uint32_t width = BigEndian(bytes + WidthOffset);
    const std::uint32_t height = BigEndian(bytes + HeightOffset);
    // Compared while still unsigned, so 0xFFFFFFFF is refused as too large instead of becoming a
    // negative int.
    if (width == 0 || height == 0 || width > LargestPictureSide || height > LargestPictureSide) {
        problem = "is " + std::to_string(width) + " x " + std::to_string(height) + " px, outside 1.." +
                  std::to_string(LargestPictureSide) + " either way";
        return false;
    }
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    return true;
}
