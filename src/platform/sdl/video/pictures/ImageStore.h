#pragma once
// Loaded pictures: one picture per file; every handle names a rectangle of a picture (the whole
// picture, or one cell of a grid). Pictures loaded on demand are decoded by a worker when wanted and
// dropped again when unused (OnDemandImages keeps the account).
#include "platform/images/OnDemandImages.h"
#include "platform/sdl/video/pictures/Picture.h"
#include "platform/sdl/video/pictures/PictureDecoder.h"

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
    // A picture loaded whole, or an on-demand one only when it is decoded now.
    const ImageCell* Find(int image) const;
    // -1 when the file is not there; whether it is a picture shows when it is decoded.
    int LoadOnDemand(const std::string& path);
    int Prefetch(int image);
    // The cell to draw. An on-demand picture that is not decoded yet is asked for and gives null.
    const ImageCell* FindForDraw(int image);
    // The cell, decoding an on-demand picture at once if need be.
    const ImageCell* FindNow(Renderer& renderer, int image);
    // At the start of every frame: pictures the worker has finished become drawable.
    void BeginFrame(Renderer& renderer);
    void Clear();

private:
    Picture LoadPicture(Renderer& renderer, const std::string& path, bool& opaque);
    int AddCell(const Picture& picture, SDL_Rect source, bool opaque);
    void Want(int image);
    void CollectDecoded(Renderer& renderer);

    std::vector<Picture> pictures;
    std::map<int, ImageCell> cells;
    int nextHandle = 1;

    OnDemandImages onDemand;
    std::map<int, ImageCell> decodedCells; // the on-demand pictures decoded now
    PictureDecoder decoder;
};
