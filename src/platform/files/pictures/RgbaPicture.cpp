/*
 * Turns encoded picture bytes into unpadded RGBA rows and writes such rows as PNG. DecodePicture
 * refuses an oversized PNG by its header, decodes and converts the rest, and then checks the side
 * limit again, because other formats reach that point unchecked. The output picture changes only
 * on success.
 */
#include "platform/files/pictures/RgbaPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace {
// PNG says its size before any pixel: a huge one is refused before it is decoded.
bool PngTooLarge(const std::string& bytes, int maxSide) {
    static const char Signature[] = "\x89PNG\r\n\x1a\n";
    // Other formats, and data too short to hold the size fields, are left for the decoder to
    // judge.
    if (bytes.size() < 24 || bytes.compare(0, 8, Signature, 8) != 0) {
        return false;
    }
    const auto side = [&](std::size_t at) {
        unsigned long value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // Without the cast, a byte of 0x80 or above could be sign-extended and spoil the
            // value.
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    // Width is at 16 and height at 20, most significant byte first: 0, 0, 16, 0 gives 4096.
    return side(16) > static_cast<unsigned long>(maxSide) || side(20) > static_cast<unsigned long>(maxSide);
}
} // namespace

bool DecodePicture(const std::string& bytes, int maxSide, RgbaPicture& picture) {
    if (bytes.empty() || PngTooLarge(bytes, maxSide)) {
        return false;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands the stream to SDL_image, which closes it even when decoding fails.
    SDL_Surface* loaded = source == nullptr ? nullptr : IMG_Load_RW(source, 1);
    if (loaded == nullptr) {
        return false;
    }
    // RGBA32 puts the bytes in memory as R, G, B, A on either byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        return false;
    }
    const bool fits = rgba->w > 0 && rgba->h > 0 && rgba->w <= maxSide && rgba->h <= maxSide;
    if (fits) {
        picture.width = rgba->w;
        picture.height = rgba->h;
        picture.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
        SDL_LockSurface(rgba);
        // Rows are copied one at a time because the surface's pitch may be more than width * 4,
        // while the output has no gaps.
        for (int y = 0; y < rgba->h; ++y) {
            std::memcpy(picture.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                        static_cast<const std::uint8_t*>(rgba->pixels) +
                            static_cast<std::size_t>(y) * rgba->pitch,
                        static_cast<std::size_t>(rgba->w) * 4);
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return fits;
}

bool WritePng(const RgbaPicture& picture, const std::string& path) {
    // The surface borrows the pixels, so rgba must hold width * height * 4 bytes; freeing the
    // surface does not free them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.rgba.data()), picture.width,
                                           picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return false;
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}
