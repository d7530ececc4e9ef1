/*
 * Draws a string image by image, tinting each one and moving right by its own width.
 */
#include "core/BitmapFont.h"

#include "platform/platform.h"

int DrawBitmapText(const std::int32_t fontCells[256], int x, int y, const char* text, int r, int g, int b) {
    // Bytes are read as unsigned so that 0x80 and above index cells 128 to 255, not negative ones.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != '\0'; ++c) {
        const int cell = fontCells[*c];
        int width = 0;
        int height = 0;
        if (GetImageSize(cell, &width, &height) != 0) {
            return -1;
        }
        SetDrawBrightness(r, g, b);
        if (DrawImage(x, y, cell, 1) != 0) {
            return -1;
        }
        SetDrawBrightness(255, 255, 255);
        x += width;
    }
    return 0;
}
