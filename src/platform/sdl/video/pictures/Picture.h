#pragma once
// A picture ready to be drawn: a texture of an accelerated renderer, or ARGB8888 pixels in memory
// when the frame is drawn by our own rasteriser.
#include <SDL.h>

struct Picture {
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;
    int width = 0;
    int height = 0;

    bool Empty() const { return texture == nullptr && pixels == nullptr; }
    void Release() {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        SDL_FreeSurface(pixels);
        *this = Picture{};
    }
};
