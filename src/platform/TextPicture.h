#pragma once
// A line of text drawn as the game draws it (its font, white with a black edge) into an RGBA picture,
// for tools that make pictures; SDL_ttf draws it (platform/sdl/text/), with or without a window. Safe to call
// from several threads at once, but not beside the game's own text, which shares the font library and is only
// ever drawn on the game thread.
#include "platform/files/pictures/RgbaPicture.h"

#include <string>

// The widest font size from `largestPixels` down to `smallestPixels` at which `utf8` fits in
// `maxWidth` pixels (the smallest when none does; the picture is then wider). False when no font
// with Japanese characters is installed or the text is empty.
bool DrawTextPicture(const std::string& utf8, int largestPixels, int smallestPixels, int maxWidth,
                     RgbaPicture& picture);
