/*
 * Turns picture files into SDL textures and hands out integer handles that name rectangles of
 * them. Load and LoadGrid both get their texture from LoadTexture, which also records it for
 * Clear, and then register rectangles through AddCell. Handles count up from 1 and Clear does not
 * reset the count, so a handle from before a Clear finds nothing instead of a newer picture. Clear
 * has to run while the renderer still exists, because SDL destroys a renderer's textures along
 * with it.
 */
#include "platform/sdl/ImageStore.h"

#include "platform/DataFiles.h"

#include <SDL_image.h>

ImageStore::~ImageStore() {
    Clear();
}

namespace {

bool IsOpaque(const SDL_Surface* argb) {
    for (int y = 0; y < argb->h; ++y) {
        // Rows lie `pitch` bytes apart, which can be more than 4 * w, so the step is made in bytes
        // before the cast.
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

SDL_Texture* ImageStore::LoadTexture(SDL_Renderer* renderer, const std::string& path, bool& opaque) {
    std::vector<std::uint8_t> bytes;
    if (renderer == nullptr || !ReadDataFile(path, bytes) || bytes.empty()) {
        return nullptr;
    }
    // The stream reads `bytes` in place, so the vector must outlive the decode; the final 1 makes
    // SDL_image close the stream, on failure too.
    SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (decoded == nullptr) {
        return nullptr;
    }
    // Every picture in the frame's own format: the software renderer then copies and blends it on
    // its fast paths, and an opaque picture can be copied without blending at all.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (surface == nullptr) {
        return nullptr;
    }
    opaque = IsOpaque(surface);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture != nullptr) {
        textures.push_back(texture);
    }
    return texture;
}

int ImageStore::AddCell(SDL_Texture* texture, SDL_Rect source, bool opaque) {
    const int handle = nextHandle++;
    cells.emplace(handle, ImageCell{texture, source, opaque});
    return handle;
}

int ImageStore::Load(SDL_Renderer* renderer, const std::string& path) {
    bool opaque = false;
    SDL_Texture* texture = LoadTexture(renderer, path, opaque);
    if (texture == nullptr) {
        return -1;
    }
    SDL_Rect whole{0, 0, 0, 0};
    SDL_QueryTexture(texture, nullptr, nullptr, &whole.w, &whole.h);
    return AddCell(texture, whole, opaque);
}

int ImageStore::LoadGrid(SDL_Renderer* renderer, const std::string& path, int total, int columns, int rows,
                         int cellWidth, int cellHeight, int* handles) {
    if (handles == nullptr || total <= 0 || columns <= 0 || rows <= 0 || total > columns * rows ||
        cellWidth <= 0 || cellHeight <= 0) {
        return -1;
    }
    bool opaque = false;
    SDL_Texture* texture = LoadTexture(renderer, path, opaque);
    if (texture == nullptr) {
        return -1;
    }
    int width = 0;
    int height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    if (columns * cellWidth > width || rows * cellHeight > height) {
        // LoadTexture has just pushed this texture last; left in the list, it would be destroyed a
        // second time by Clear.
        textures.pop_back();
        SDL_DestroyTexture(texture);
        return -1;
    }
    for (int i = 0; i < total; ++i) {
        // With 4 columns of 32x48 cells, i = 6 gives x = 6 % 4 * 32 = 64 and y = 6 / 4 * 48 = 48.
        const SDL_Rect cell{i % columns * cellWidth, i / columns * cellHeight, cellWidth, cellHeight};
        handles[i] = AddCell(texture, cell, opaque);
    }
    return 0;
}

// The pointer stays good while more pictures are loaded, since map nodes do not move, but not past
// Clear.
const ImageCell* ImageStore::Find(int image) const {
    auto it = cells.find(image);
    return it == cells.end() ? nullptr : &it->second;
}

void ImageStore::Clear() {
    cells.clear();
    for (SDL_Texture* texture : textures) {
        SDL_DestroyTexture(texture);
    }
    textures.clear();
}
