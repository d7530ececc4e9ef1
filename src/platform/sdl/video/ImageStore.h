#pragma once
// Loaded pictures: one picture per file; every handle names a rectangle of a picture (the whole
// picture, or one cell of a grid).
#include "platform/sdl/video/Picture.h"

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

class Renderer;

struct ImageCell {
    Picture picture;
    SDL_Rect source;
    bool opaque; // no pixel of the picture is transparent
};

class ImageStore {
public:
    ImageStore() = default;
    ~ImageStore();
    ImageStore(const ImageStore&) = delete;
    ImageStore& operator=(const ImageStore&) = delete;

    int Load(Renderer& renderer, const std::string& path);
    // Cells numbered row by row; all or nothing: -1 leaves `handles` untouched.
    int LoadGrid(Renderer& renderer, const std::string& path, int total, int columns, int rows, int cellWidth,
                 int cellHeight, int* handles);
    const ImageCell* Find(int image) const;
    void Clear();

private:
    Picture LoadPicture(Renderer& renderer, const std::string& path, bool& opaque);
    int AddCell(const Picture& picture, SDL_Rect source, bool opaque);

    std::vector<Picture> pictures;
    std::map<int, ImageCell> cells;
    int nextHandle = 1;
};
