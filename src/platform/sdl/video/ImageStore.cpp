/*
 * Loads picture files and hands out integer handles for them or for the cells of a grid. A load
 * reads the file, decodes it and has the renderer make a Picture, which is listed once in
 * pictures; each handle maps to a copy of that Picture with a source rectangle. Releasing goes
 * through the list and not through the cells, so cells that share a picture do not release it
 * twice.
 */
#include "platform/sdl/video/ImageStore.h"

#include "platform/files/DataFiles.h"
#include "platform/sdl/video/Renderer.h"

#include <SDL_image.h>

ImageStore::~ImageStore() {
    Clear();
}

namespace {

// Needs 32-bit pixels with alpha in the top byte, as ARGB8888 has; the first pixel below full
// alpha ends the scan.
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

Picture ImageStore::LoadPicture(Renderer& renderer, const std::string& path, bool& opaque) {
    std::vector<std::uint8_t> bytes;
    if (!ReadDataFile(path, bytes) || bytes.empty()) {
        return {};
    }
    // The stream reads straight from bytes, which must stay alive until decoding ends; the 1 has
    // SDL_image close the stream.
    SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (decoded == nullptr) {
        return {};
    }
    // Every picture in the frame's own format: our rasteriser reads it as it is, and an opaque
    // picture can be copied without blending at all.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (surface == nullptr) {
        return {};
    }
    opaque = IsOpaque(surface);
    const Picture picture = renderer.MakePicture(surface);
    if (!picture.Empty()) {
        pictures.push_back(picture);
    }
    return picture;
}

int ImageStore::AddCell(const Picture& picture, SDL_Rect source, bool opaque) {
    // Numbers go on after Clear instead of starting again at 1, so an old handle finds nothing
    // rather than a newer picture.
    const int handle = nextHandle++;
    cells.emplace(handle, ImageCell{picture, source, opaque});
    return handle;
}

int ImageStore::Load(Renderer& renderer, const std::string& path) {
    bool opaque = false;
    const Picture picture = LoadPicture(renderer, path, opaque);
    if (picture.Empty()) {
        return -1;
    }
    return AddCell(picture, SDL_Rect{0, 0, picture.width, picture.height}, opaque);
}

int ImageStore::LoadGrid(Renderer& renderer, const std::string& path, int total, int columns, int rows,
                         int cellWidth, int cellHeight, int* handles) {
    if (handles == nullptr || total <= 0 || columns <= 0 || rows <= 0 || total > columns * rows ||
        cellWidth <= 0 || cellHeight <= 0) {
        return -1;
    }
    bool opaque = false;
    Picture picture = LoadPicture(renderer, path, opaque);
    if (picture.Empty()) {
        return -1;
    }
    // Checked before any cell exists, so a failure writes no handle. LoadPicture has just put this
    // picture last in the list, hence the pop before the release.
    if (columns * cellWidth > picture.width || rows * cellHeight > picture.height) {
        pictures.pop_back();
        picture.Release();
        return -1;
    }
    for (int i = 0; i < total; ++i) {
        // With 4 columns of 32 x 32, cell 6 is column 2 of row 1: x 64, y 32.
        const SDL_Rect cell{i % columns * cellWidth, i / columns * cellHeight, cellWidth, cellHeight};
        handles[i] = AddCell(picture, cell, opaque);
    }
    return 0;
}

const ImageCell* ImageStore::Find(int image) const {
    auto it = cells.find(image);
    return it == cells.end() ? nullptr : &it->second;
}

void ImageStore::Clear() {
    cells.clear();
    for (Picture& picture : pictures) {
        picture.Release();
    }
    pictures.clear();
}
