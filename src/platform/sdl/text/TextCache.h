#pragma once
// Text drawn with SDL_ttf and kept as pictures, one per string, colours and style, so steady text
// costs one copy per frame. Strings not drawn for a second are let go once the cache grows.
#include "platform/sdl/video/pictures/Picture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

struct RenderedText {
    Picture picture; // empty: nothing to draw
    int offset;      // the edge reaches this far left of and above the text's own corner
};

class Renderer;

class TextCache {
public:
    static constexpr int FontPixels = 16;
    // How far the edge reaches round the game's letters.
    static constexpr int EdgePixels = 1;

    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Finds and opens the font now rather than at the first text drawn (which would make that
    // frame late); false, reported once on stderr, when there is none.
    bool OpenFonts();
    // Style bit 0 draws the edge, bit 1 smooths the glyphs; colours are 0xRRGGBB.
    RenderedText Get(Renderer& renderer, const std::string& text, unsigned color, unsigned edgeColor,
                     int style);
    // Called once per presented frame.
    void EndFrame();
    // Releases every picture and the fonts (before their renderer goes away).
    void Close();
    std::size_t Size() const { return entries.size(); }

private:
    struct Entry {
        RenderedText rendered;
        long lastUsed;
    };
    using Key = std::tuple<std::string, unsigned, unsigned, int>;

    void CloseFonts();
    SDL_Surface* Render(const std::string& utf8, unsigned color, unsigned edgeColor, int style);

    std::map<Key, Entry> entries;
    TTF_Font* font = nullptr;
    TTF_Font* edgeFont = nullptr;
    bool fontsTried = false;
    long frame = 0;
};
