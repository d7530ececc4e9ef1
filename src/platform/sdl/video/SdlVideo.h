#pragma once
// The window and its renderer, pictures and SDL_ttf text. The window settings asked before the window
// opens choose how it opens; asked afterwards they change the open window.
#include "platform/backend/VideoBackend.h"
#include "platform/sdl/text/TextCache.h"
#include "platform/sdl/video/pictures/ImageStore.h"
#include "platform/sdl/video/renderers/Renderer.h"
#include "platform/sdl/video/renderers/RendererChoice.h"

#include <SDL.h>

#include <memory>
#include <string>

class SdlVideo : public VideoBackend {
public:
    static constexpr WindowHandle MainWindow = 1;

    // The last presented frame as a 640 x 480 PNG.
    bool SaveScreenshot(const std::string& path);
    // The window's size in pixels; the client size while no window is open.
    void WindowSize(int& width, int& height) const;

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
    // The GL driver's name when the wish leaves the choice to it; asked before SDL starts, as the
    // question is put to a child process.
    std::string AskGlRenderer() const;
    // With SDL's video started: the window, its renderer and the fonts; false without a window.
    bool OpenWindow(const std::string& glRenderer);
    void CloseWindow();
    void BeginFrame();
    void HandleWindowEvent(const SDL_Event& event);
    // Whether the game waits, for it does not run while another window has the keyboard.
    bool WaitsForFocus() const { return !runInBackground && focusLost && !closed; }
    bool Closed() const { return closed; }
    void ForgetWindowEvents() { closed = focusLost = false; }

private:
    RendererChoice::Wish wish = RendererChoice::Auto;
    bool windowed = true;
    double scaleX = 1.0;
    double scaleY = 1.0;
    std::string title;
    int iconId = 0;
    bool runInBackground = false;
    bool closed = false;
    bool focusLost = false;
    int textStyle = 0;

    std::unique_ptr<Renderer> renderer; // null while no window is open
    ImageStore images;
    TextCache texts;
};
