#pragma once
#include <cstdint>

// Draws text with the 256-cell bitmap font, one cell per byte; 0, or -1 when a platform call fails
// (the brightness is then left tinted).
int DrawBitmapText(const std::int32_t fontCells[256], int x, int y, const char* text, int r, int g, int b);
