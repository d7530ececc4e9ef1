/*
 * Abstract drawing half of a backend, reached through Backend::Video(). Pictures are named by int
 * handles that the load calls give out and the draw calls take, while text style, filter, blend
 * mode and brightness are set by separate calls instead of being passed with each drawing.
 */
#pragma once
// The window and what is drawn in it: window settings, the frame, pictures, text.
#include "platform/platform.h"

#include <string>

class VideoBackend {
public:
    virtual ~VideoBackend() = default;

    // Who should draw the frames ("auto", "gpu" or "canvas"); asked before the window opens.
    virtual int SetRenderer(const std::string& wish) = 0;
    virtual int SetWindowed(int windowed) = 0;
    virtual int SetWindowScale(double scaleX, double scaleY) = 0;
    virtual int SetWindowTitle(const char* title) = 0;
    virtual int SetWindowIcon(int resourceId) = 0;
    virtual int SetRunInBackground(int on) = 0;
    virtual WindowHandle GetMainWindow() = 0;
    virtual int ScreenToClient(WindowHandle window, Point* point) = 0;

    virtual int ClearScreen() = 0;
    virtual int PresentFrame() = 0;
    virtual int SelectBackBuffer(int target) = 0;

    virtual int SetTextStyle(int style) = 0;
    virtual int SetFilterMode(int mode) = 0;
    virtual int SetBlendMode(int mode, int param) = 0;
    virtual int SetDrawBrightness(int r, int g, int b) = 0;
    virtual int LoadImageFile(const char* path) = 0;
    // No length comes with handles, so total is all an implementation has to tell how many entries
    // the array holds.
    virtual int LoadImageGrid(const char* path, int total, int columns, int rows, int cellWidth,
                              int cellHeight, int* handles) = 0;
    virtual int LoadImageOnDemand(const char* path) = 0;
    virtual int PrefetchImage(int image) = 0;
    virtual int GetImageSize(int image, int* width, int* height) = 0;
    virtual int DrawImage(int x, int y, int image, int transparent) = 0;
    virtual int DrawImageRotated(double x, double y, double scale, double angle, int image, int transparent,
                                 int flip) = 0;
    // The 4 is not enforced: both arrays arrive as plain pointers, so the caller must see to it
    // that four corners are there.
    virtual int DrawImageQuad(const float xs[4], const float ys[4], int image, int transparent) = 0;
    virtual int DrawRectangle(int x1, int y1, int x2, int y2, unsigned color, int filled) = 0;
    virtual int DrawText(int x, int y, const char* text, unsigned color, unsigned edgeColor) = 0;
};
