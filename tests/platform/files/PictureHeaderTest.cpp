/*
 * Feeds ReadPictureHeader hand-made 24-byte PNG beginnings and checks which sizes it accepts.
 * Header builds a valid beginning, the broken variants change or cut one byte of it, and a table
 * runs them all. Sides from 1 to 4096 pass.
 */
#include "platform/files/pictures/PictureHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The first 24 bytes of a PNG: signature, the image header's length and type, width and height.
std::vector<std::uint8_t> Header(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (const std::uint32_t side : {width, height}) {
        // PNG stores numbers with the highest byte first, so a side of 4097 becomes 0, 0, 16, 1.
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<std::uint8_t>(side >> shift));
        }
    }
    return bytes;
}

TEST(PictureHeader, GivesTheStatedSizeWithinTheLimitsAndRefusesTheRest) {
    std::vector<std::uint8_t> notPng = Header(16, 16);
    // Index 1 is the 'P' of the signature.
    notPng[1] = 'J';
    std::vector<std::uint8_t> otherChunk = Header(16, 16);
    // Index 12 is the 'I' of the chunk type, just after the 8 signature bytes and the 4 length
    // bytes.
    otherChunk[12] = 'X';
    std::vector<std::uint8_t> truncated = Header(16, 16);
    // Leaves 23 bytes, so the height lacks its lowest byte.
    truncated.pop_back();
    // The limit is tested on each side alone as well as on both. A width of 0xFFFFFFFF would turn
    // into -1 in a signed int and slip under an upper bound, hence its own row.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool accepted;
        int width;
        int height;
    } rows[] = {
        {"thumbnail", Header(160, 120), true, 160, 120},
        {"largest", Header(4096, 4096), true, 4096, 4096},
        {"one pixel", Header(1, 1), true, 1, 1},
        {"too wide", Header(4097, 1), false, 0, 0},
        {"too tall", Header(1, 4097), false, 0, 0},
        {"header bomb", Header(60000, 60000), false, 0, 0},
        {"beyond 31 bits", Header(0xFFFFFFFF, 16), false, 0, 0},
        {"no width", Header(0, 16), false, 0, 0},
        {"not a PNG", notPng, false, 0, 0},
        {"no image header first", otherChunk, false, 0, 0},
        {"cut short", truncated, false, 0, 0},
        {"empty", {}, false, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Refused rows expect 0 by 0, so sides that were parsed but rejected, such as 4097, must
        // not be left in size.
        PictureSize size;
        std::string problem;
        EXPECT_EQ(ReadPictureHeader(row.bytes.data(), row.bytes.size(), size, problem), row.accepted);
        EXPECT_EQ(size.width, row.width);
        EXPECT_EQ(size.height, row.height);
        EXPECT_EQ(problem.empty(), row.accepted);
    }
}

} // namespace
