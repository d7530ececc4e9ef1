/*
 * Draws text into a plain RGBA buffer with no renderer involved, shrinking the font until the
 * result fits a width. DrawTextPicture finds the font, starts SDL_ttf and tries sizes from large
 * to small; for each size Render opens the font twice, plain and outlined, lays the plain glyphs
 * over the outlined ones and copies the rows out.
 */
#include "platform/TextPicture.h"

#include "platform/sdl/text/FontLocator.h"
#include "platform/sdl/text/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <mutex>

namespace {

// SDL_ttf keeps one FreeType library for the process, and fontconfig one configuration: finding,
// opening and closing fonts take turns; drawing, each caller with fonts of its own, does not.
std::mutex fontsMutex;

constexpr int BytesPerPixel = 4;

// The caller frees the returned surface; null means drawing or conversion failed. RGBA32 puts the
// bytes in R, G, B, A order on any machine, which the byte copy in Render relies on.
SDL_Surface* RenderRgba(TTF_Font* font, const std::string& utf8, SDL_Color color) {
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, utf8.c_str(), color);
    if (drawn == nullptr) {
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    return rgba;
}

// The white glyphs over the same glyphs grown by the edge in black, as the game's text.
bool Render(const std::string& path, int pixels, const std::string& utf8, RgbaPicture& picture) {
    TTF_Font* font = nullptr;
    TTF_Font* edgeFont = nullptr;
    {
        const std::lock_guard<std::mutex> lock(fontsMutex);
        font = TTF_OpenFont(path.c_str(), pixels);
        edgeFont = TTF_OpenFont(path.c_str(), pixels);
        if (edgeFont != nullptr) {
            TTF_SetFontOutline(edgeFont, TextCache::EdgePixels);
        }
    }
    bool done = false;
    if (font != nullptr && edgeFont != nullptr) {
        SDL_Surface* text = RenderRgba(font, utf8, SDL_Color{255, 255, 255, 255});
        SDL_Surface* edge = RenderRgba(edgeFont, utf8, SDL_Color{0, 0, 0, 255});
        if (text != nullptr && edge != nullptr) {
            SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
            // The outlined surface is larger by the edge on each side, so the plain text moves in
            // by EdgePixels to sit in the middle.
            SDL_Rect inner{TextCache::EdgePixels, TextCache::EdgePixels, text->w, text->h};
            SDL_BlitSurface(text, nullptr, edge, &inner);
            picture.width = edge->w;
            picture.height = edge->h;
            picture.rgba.resize(static_cast<std::size_t>(edge->w) * edge->h * BytesPerPixel);
            SDL_LockSurface(edge);
            for (int y = 0; y < edge->h; ++y) {
                // Surface rows may be padded, so the source steps by pitch while the packed
                // picture steps by width * 4.
                const auto* row = static_cast<const std::uint8_t*>(edge->pixels) + y * edge->pitch;
                std::copy(row, row + edge->w * BytesPerPixel,
                          picture.rgba.begin() + static_cast<std::ptrdiff_t>(y) * edge->w * BytesPerPixel);
            }
            SDL_UnlockSurface(edge);
            done = true;
        }
        SDL_FreeSurface(text);
        SDL_FreeSurface(edge);
    }
    const std::lock_guard<std::mutex> lock(fontsMutex);
    if (font != nullptr) {
        TTF_CloseFont(font);
    }
    if (edgeFont != nullptr) {
        TTF_CloseFont(edgeFont);
    }
    return done;
}

} // namespace

bool DrawTextPicture(const std::string& utf8, int largestPixels, int smallestPixels, int maxWidth,
                     RgbaPicture& picture) {
    std::string path;
    {
        // The lock ends with this block because Render takes the same mutex, and locking it twice
        // on one thread would hang.
        const std::lock_guard<std::mutex> lock(fontsMutex);
        path = FontLocator::FindJapaneseFont();
        if (utf8.empty() || path.empty() || TTF_Init() != 0) {
            return false;
        }
    }
    bool done = false;
    // A size that cannot be drawn ends the search with false. When none fits, say from 20 down to
    // 12, the picture drawn at 12 is kept and the answer is true, so the result may be wider than
    // maxWidth.
    for (int pixels = largestPixels; pixels >= smallestPixels; --pixels) {
        done = Render(path, pixels, utf8, picture);
        if (!done || picture.width <= maxWidth) {
            break;
        }
    }
    const std::lock_guard<std::mutex> lock(fontsMutex);
    TTF_Quit();
    return done;
}
