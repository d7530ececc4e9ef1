#pragma once
// The black and white the screens draw their words, edges and covers in (0xRRGGBB).
constexpr unsigned Black = 0x000000;
constexpr unsigned White = 0xFFFFFF;
