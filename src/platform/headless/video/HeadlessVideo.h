#pragma once
// A window that is never shown: window settings are recorded as set-up calls, drawing calls as
// DrawCalls of the frame being built and of the last presented one.
#include "platform/backend/VideoBackend.h"
#include "platform/headless/HeadlessMachine.h"
#include "platform/headless/video/DrawCall.h"
#include "platform/headless/video/HeadlessImages.h"

#include <string>
#include <vector>

class HeadlessVideo : public VideoBackend, protected virtual HeadlessMachine {
public:
    static constexpr WindowHandle MainWindow = 1;
    // Where the simulated window's client area sits on the simulated screen, so that touch points
    // really need ScreenToClient.
    static constexpr int WindowOriginX = 200;
    static constexpr int WindowOriginY = 100;

    const std::vector<DrawCall>& Draws() const { return draws; } // frame being built
    const std::vector<DrawCall>& PresentedDraws() const { return presentedDraws; }
    int PresentCount() const { return presentCount; }
    std::string ImagePath(int image) const;
    // An on-demand picture becomes ready this many PumpMessages after it is wanted, as with a
    // decoding thread; 0 (the default): at once.
    void SetDecodeLatency(int frames) { images.SetDecodeLatency(frames); }
    // Draws of on-demand pictures that were not decoded yet (they drew nothing).
    int MissedDraws() const { return images.MissedDraws(); }
    int DecodedOnDemand() const { return images.DecodedOnDemand(); }

    int SetRenderer(const std::string& wish) override;
    int SetWindowed(int windowed) override;
    int SetWindowScale(double scaleX, double scaleY) override;
    int SetWindowTitle(const char* title) override;
    int SetWindowIcon(int resourceId) override;
    int SetRunInBackground(int on) override;
    WindowHandle GetMainWindow() override;
    int ScreenToClient(WindowHandle window, Point* point) override;

    int ClearScreen() override;
    int PresentFrame() override;
    int SelectBackBuffer(int target) override;

    int SetTextStyle(int style) override;
    int SetFilterMode(int mode) override;
    int SetBlendMode(int mode, int param) override;
    int SetDrawBrightness(int r, int g, int b) override;
    int LoadImageFile(const char* path) override;
    int LoadImageGrid(const char* path, int total, int columns, int rows, int cellWidth, int cellHeight,
                      int* handles) override;
    int LoadImageOnDemand(const char* path) override;
    int PrefetchImage(int image) override;
    int GetImageSize(int image, int* width, int* height) override;
    int DrawImage(int x, int y, int image, int transparent) override;
    int DrawImageRotated(double x, double y, double scale, double angle, int image, int transparent,
                         int flip) override;
    int DrawImageQuad(const float xs[4], const float ys[4], int image, int transparent) override;
    int DrawRectangle(int x1, int y1, int x2, int y2, unsigned color, int filled) override;
    int DrawText(int x, int y, const char* text, unsigned color, unsigned edgeColor) override;

protected:
    HeadlessImages images;

private:
    DrawCall StateDraw(DrawCall::Kind kind) const;

    int blendMode = 0;
    int blendParam = 0;
    int brightR = 255;
    int brightG = 255;
    int brightB = 255;
    int filterMode = 0;
    std::vector<DrawCall> draws;
    std::vector<DrawCall> presentedDraws;
    int presentCount = 0;
};
