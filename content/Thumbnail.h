#pragma once
// The 160 x 120 picture of a song on the select wheel: a small night scene in the song's colours with
// its title along the bottom.
#include "Canvas.h"

#include <cstdint>
#include <filesystem>
#include <string>

enum class ThumbnailScene { Harbor, Skyline, Comet };

struct ThumbnailLook {
    ThumbnailScene scene;
    Rgba sky;
    Rgba glow;
    Rgba accent;
    std::uint64_t seed;
};

class Thumbnail {
public:
    static void Write(const ThumbnailLook& look, const std::string& title, const std::filesystem::path& path);
};
