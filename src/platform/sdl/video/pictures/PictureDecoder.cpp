#include "platform/sdl/video/pictures/PictureDecoder.h"

#include <SDL_image.h>

#include <memory>

namespace {

bool IsOpaque(const SDL_Surface* argb) {
    for (int y = 0; y < argb->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            if ((row[x] >> 24) != 0xFF) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

SDL_Surface* DecodeArgbPicture(const std::vector<std::uint8_t>& bytes, bool& opaque) {
    if (bytes.empty()) {
        return nullptr;
    }
    SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (decoded == nullptr) {
        return nullptr;
    }
    // Every picture in the frame's own format: our rasteriser reads it as it is, and an opaque
    // picture can be copied without blending at all.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (surface != nullptr) {
        opaque = IsOpaque(surface);
    }
    return surface;
}

PictureDecoder::~PictureDecoder() {
    queue.Stop();
    for (Decoded& picture : queue.Take()) {
        SDL_FreeSurface(picture.surface);
    }
}

void PictureDecoder::Request(int handle, std::vector<std::uint8_t> bytes) {
    // The job owns its bytes: the game may drop the picture before the decode is done.
    auto owned = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    queue.Push([handle, owned] {
        bool opaque = false;
        SDL_Surface* surface = DecodeArgbPicture(*owned, opaque);
        return Decoded{handle, surface, opaque};
    });
}
