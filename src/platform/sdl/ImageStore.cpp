#include "platform/sdl/ImageStore.h"

#include "platform/DataFiles.h"

#include <SDL_image.h>

ImageStore::~ImageStore() {
    Clear();
}

SDL_Texture* ImageStore::LoadTexture(SDL_Renderer* renderer, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (renderer == nullptr || !ReadDataFile(path, bytes) || bytes.empty()) {
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (surface == nullptr) {
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture != nullptr) {
        textures.push_back(texture);
    }
    return texture;
}

int ImageStore::AddCell(SDL_Texture* texture, SDL_Rect source) {
    const int handle = nextHandle++;
    cells.emplace(handle, ImageCell{texture, source});
    return handle;
}

int ImageStore::Load(SDL_Renderer* renderer, const std::string& path) {
    SDL_Texture* texture = LoadTexture(renderer, path);
    if (texture == nullptr) {
        return -1;
    }
    SDL_Rect whole{0, 0, 0, 0};
    SDL_QueryTexture(texture, nullptr, nullptr, &whole.w, &whole.h);
    return AddCell(texture, whole);
}

int ImageStore::LoadGrid(SDL_Renderer* renderer, const std::string& path, int total, int columns, int rows,
                         int cellWidth, int cellHeight, int* handles) {
    if (handles == nullptr || total <= 0 || columns <= 0 || rows <= 0 || total > columns * rows ||
        cellWidth <= 0 || cellHeight <= 0) {
        return -1;
    }
    SDL_Texture* texture = LoadTexture(renderer, path);
    if (texture == nullptr) {
        return -1;
    }
    int width = 0;
    int height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    if (columns * cellWidth > width || rows * cellHeight > height) {
        textures.pop_back();
        SDL_DestroyTexture(texture);
        return -1;
    }
    for (int i = 0; i < total; ++i) {
        handles[i] = AddCell(
            texture, SDL_Rect{i % columns * cellWidth, i / columns * cellHeight, cellWidth, cellHeight});
    }
    return 0;
}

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
