#pragma once
// Loaded pictures: one texture per file; every handle names a rectangle of a texture (the whole
// picture, or one cell of a grid).
#include <SDL.h>

#include <map>
#include <string>
#include <vector>

struct ImageCell {
    SDL_Texture* texture;
    SDL_Rect source;
    bool opaque; // no pixel of the picture is transparent
};

class ImageStore {
public:
    ImageStore() = default;
    ~ImageStore();
    ImageStore(const ImageStore&) = delete;
    ImageStore& operator=(const ImageStore&) = delete;

    int Load(SDL_Renderer* renderer, const std::string& path);
    // Cells numbered row by row; all or nothing: -1 leaves `handles` untouched.
    int LoadGrid(SDL_Renderer* renderer, const std::string& path, int total, int columns, int rows,
                 int cellWidth, int cellHeight, int* handles);
    const ImageCell* Find(int image) const;
    void Clear();

private:
    SDL_Texture* LoadTexture(SDL_Renderer* renderer, const std::string& path, bool& opaque);
    int AddCell(SDL_Texture* texture, SDL_Rect source, bool opaque);

    std::vector<SDL_Texture*> textures;
    std::map<int, ImageCell> cells;
    int nextHandle = 1;
};
