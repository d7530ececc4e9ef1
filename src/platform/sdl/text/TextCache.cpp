/*
 * Draws lines of text into pictures and keeps them for reuse, keyed by text, colours and style.
 * Get answers from the cache or opens the fonts on first need, renders the line and has the
 * renderer make a picture of it. EndFrame advances the frame count that ages the entries and lets
 * old ones go once there are many; Close releases everything.
 */
#include "platform/sdl/text/TextCache.h"

#include "platform/sdl/text/FontLocator.h"
#include "platform/sdl/text/TextDecoder.h"
#include "platform/sdl/video/renderers/Renderer.h"

#include <cstdio>

namespace {

// Up to this many entries, nothing is thrown out, however old.
constexpr std::size_t SteadySize = 256;
constexpr long StaleFrames = 60;
constexpr int EdgeStyleBit = 1;
constexpr int SmoothStyleBit = 2;

SDL_Color ColorOf(unsigned rgb) {
    // Takes 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0, fully opaque.
    return SDL_Color{static_cast<Uint8>(rgb >> 16 & 0xFF), static_cast<Uint8>(rgb >> 8 & 0xFF),
                     static_cast<Uint8>(rgb & 0xFF), 255};
}

SDL_Surface* RenderLine(TTF_Font* font, const std::string& utf8, unsigned color, bool smooth) {
    SDL_Surface* drawn = smooth ? TTF_RenderUTF8_Blended(font, utf8.c_str(), ColorOf(color))
                                : TTF_RenderUTF8_Solid(font, utf8.c_str(), ColorOf(color));
    if (drawn == nullptr) {
        return nullptr;
    }
    // Solid and blended rendering give different pixel formats; one common format lets Render blit
    // and return either kind.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(drawn);
    return argb;
}

} // namespace

TextCache::~TextCache() {
    Close();
}

bool TextCache::OpenFonts() {
    if (fontsTried) {
        return font != nullptr;
    }
    // Set before trying, so a failure is reported once and not searched for again on each new
    // text.
    fontsTried = true;
    const std::string path = FontLocator::FindJapaneseFont();
    if (path.empty() || TTF_Init() != 0) {
        std::fprintf(stderr,
                     "zelvonia: no font with Japanese characters was found; text will not be drawn\n");
        return false;
    }
    font = TTF_OpenFont(path.c_str(), FontPixels);
    edgeFont = TTF_OpenFont(path.c_str(), FontPixels);
    if (font == nullptr || edgeFont == nullptr) {
        std::fprintf(stderr, "zelvonia: the font %s cannot be opened (%s); text will not be drawn\n",
                     path.c_str(), TTF_GetError());
        CloseFonts();
        TTF_Quit();
        return false;
    }
    // The outline is a setting of the font object, which is why the same file is opened twice.
    TTF_SetFontOutline(edgeFont, EdgePixels);
    return true;
}

void TextCache::CloseFonts() {
    if (font != nullptr) {
        TTF_CloseFont(font);
        font = nullptr;
    }
    if (edgeFont != nullptr) {
        TTF_CloseFont(edgeFont);
        edgeFont = nullptr;
    }
}

SDL_Surface* TextCache::Render(const std::string& utf8, unsigned color, unsigned edgeColor, int style) {
    const bool smooth = (style & SmoothStyleBit) != 0;
    SDL_Surface* text = RenderLine(font, utf8, color, smooth);
    if (text == nullptr || (style & EdgeStyleBit) == 0) {
        return text;
    }
    // The outlined glyphs are the inner glyphs grown by the edge on every side.
    SDL_Surface* edge = RenderLine(edgeFont, utf8, edgeColor, smooth);
    if (edge != nullptr) {
        SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
        // Shifts the plain text by the edge width so that it sits centred in its outline.
        SDL_Rect inner{EdgePixels, EdgePixels, text->w, text->h};
        SDL_BlitSurface(text, nullptr, edge, &inner);
    }
    SDL_FreeSurface(text);
    return edge;
}

RenderedText TextCache::Get(Renderer& renderer, const std::string& text, unsigned color, unsigned edgeColor,
                            int style) {
    const bool withEdge = (style & EdgeStyleBit) != 0;
    // Without an edge its colour is zeroed, so texts differing only in that unused colour share an
    // entry.
    Key key{text, color, withEdge ? edgeColor : 0u, style};
    if (auto it = entries.find(key); it != entries.end()) {
        it->second.lastUsed = frame;
        return it->second.rendered;
    }
    RenderedText rendered{Picture{}, withEdge ? EdgePixels : 0};
    if (!text.empty() && OpenFonts()) {
        if (SDL_Surface* surface = Render(TextDecoder::ToUtf8(text), color, edgeColor, style)) {
            rendered.picture = renderer.MakePicture(surface);
        }
    }
    // Failed and empty texts are stored too, with an empty picture, and so are not rendered again
    // every frame.
    entries.emplace(std::move(key), Entry{rendered, frame});
    return rendered;
}

void TextCache::EndFrame() {
    ++frame;
    if (entries.size() <= SteadySize) {
        return;
    }
    for (auto it = entries.begin(); it != entries.end();) {
        // An entry last used in frame 100 survives frame 160 and goes at 161.
        if (frame - it->second.lastUsed > StaleFrames) {
            it->second.rendered.picture.Release();
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

void TextCache::Close() {
    for (auto& [key, entry] : entries) {
        entry.rendered.picture.Release();
    }
    entries.clear();
    // A non-null font means TTF_Init is still in force. Fonts are closed before the library, and
    // clearing fontsTried lets a later Get open them again.
    if (font != nullptr) {
        CloseFonts();
        TTF_Quit();
        fontsTried = false;
    }
}
