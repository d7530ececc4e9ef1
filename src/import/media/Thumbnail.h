#pragma once
// The 160 x 120 picture of an imported song on the select wheel.
#include "platform/files/pictures/RgbaPicture.h"

#include <string>

inline constexpr int ThumbnailWidth = 160;
inline constexpr int ThumbnailHeight = 120;

// The source picture scaled to cover 160 x 120 and centre-cropped: area averages when shrinking,
// bilinear when enlarging; transparency lies over black.
RgbaPicture ThumbnailFrom(const RgbaPicture& source);

// For a song without a picture: a night sky in a colour of its own with the four lanes' paths
// glowing from the centre, in the look of the game's own songs, with the title along the bottom in
// the game's font (none when no such font is installed).
RgbaPicture GeneratedThumbnail(const std::string& title);
