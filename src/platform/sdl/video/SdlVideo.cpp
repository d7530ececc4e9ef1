/*
 * Carries out the game's window and drawing calls by checking them and passing them on to the
 * renderer, the image store and the text cache. Window settings are kept in members, so those made
 * before OpenWindow shape the window it opens. A frame runs from BeginFrame, which makes newly
 * decoded pictures drawable, through the draw calls to PresentFrame. While renderer is null, calls
 * that need it fail or fall back to plain values. CloseWindow lets texts and pictures go before
 * the renderer that made them.
 */
#include "platform/sdl/video/SdlVideo.h"

#include "platform/sdl/text/TextDecoder.h"
#include "platform/sdl/video/GlProbe.h"
#include "platform/sdl/video/Letterbox.h"
#include "platform/sdl/video/WindowIcon.h"

#include <cmath>
#include <cstdio>

bool SdlVideo::SaveScreenshot(const std::string& path) {
    return renderer != nullptr && renderer->SaveFrame(path);
}

void SdlVideo::WindowSize(int& width, int& height) const {
    // The client size goes in first and stays as the answer when there is no window to ask.
    width = Letterbox::ClientWidth;
    height = Letterbox::ClientHeight;
    if (renderer != nullptr) {
        SDL_GetWindowSize(renderer->Window(), &width, &height);
    }
}

std::string SdlVideo::AskGlRenderer() const {
    // Only Auto needs the driver's name; a fixed wish gives an empty string and skips the probe.
    return wish == RendererChoice::Auto ? GlProbe::AskRendererName() : "";
}

bool SdlVideo::OpenWindow(const std::string& glRenderer) {
    // An icon is drawn only if SetWindowIcon was called before; otherwise iconId is still 0 and
    // Open gets null.
    SDL_Surface* icon = iconId == WindowIcon::ResourceId ? WindowIcon::Create() : nullptr;
    // Rounded rather than cut off: a scale of 1.25 opens 800 x 600.
    const int width = static_cast<int>(std::lround(Letterbox::ClientWidth * scaleX));
    const int height = static_cast<int>(std::lround(Letterbox::ClientHeight * scaleY));
    renderer = RendererChoice::Open(title, width, height, !windowed, icon, wish, glRenderer);
    // The icon surface remains ours after Open, so it is freed here whether or not a window came
    // of it.
    if (icon != nullptr) {
        SDL_FreeSurface(icon);
    }
    if (renderer == nullptr) {
        std::fprintf(stderr, "zelvonia: no window: %s\n", SDL_GetError());
        return false;
    }
    texts.OpenFonts();
    return true;
}

// The renderer goes last because texts and pictures were made with it. DrawImage and its siblings
// also rely on this: once images is cleared, no cell can be found without a renderer.
void SdlVideo::CloseWindow() {
    texts.Close();
    images.Clear();
    renderer.reset();
}

void SdlVideo::BeginFrame() {
    if (renderer != nullptr) {
        images.BeginFrame(*renderer);
    }
}

// Only flags are set here, nothing is shut down. closed stays set until ForgetWindowEvents, while
// focusLost follows the keyboard back and forth.
void SdlVideo::HandleWindowEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        closed = true;
    } else if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            closed = true;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            focusLost = true;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            focusLost = false;
        }
    }
}

// Only noted for AskGlRenderer and OpenWindow; a window already open keeps the renderer it has.
int SdlVideo::SetRenderer(const std::string& setting) {
    wish = RendererChoice::WishOf(setting);
    return 0;
}

int SdlVideo::SetWindowed(int on) {
    windowed = on != 0;
    if (SDL_Window* window = renderer != nullptr ? renderer->Window() : nullptr) {
        // SDL takes 0 as the flag for leaving full screen. The new value of windowed is kept even
        // when SDL refuses the switch and -1 is returned.
        return SDL_SetWindowFullscreen(window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 ? 0 : -1;
    }
    return 0;
}

int SdlVideo::SetWindowScale(double x, double y) {
    // Refused before anything is stored, so a bad scale leaves the previous one in force.
    if (x <= 0) {
        return -1;
    }
    scaleX = x;
    // A negative y means the same scale both ways: (1.5, -1) gives 960 x 720.
    scaleY = y < 0 ? x : y;
    // In full screen, or with no window, the scale is only stored for the next OpenWindow.
    if (SDL_Window* window = renderer != nullptr ? renderer->Window() : nullptr;
        window != nullptr && windowed) {
        SDL_SetWindowSize(window, static_cast<int>(std::lround(Letterbox::ClientWidth * scaleX)),
                          static_cast<int>(std::lround(Letterbox::ClientHeight * scaleY)));
        // Centring depends on the window's size, so it follows the resize.
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    return 0;
}

int SdlVideo::SetWindowTitle(const char* text) {
    // SDL expects titles in UTF-8. The converted text is kept as well, so that OpenWindow can use
    // it; null counts as an empty title.
    title = TextDecoder::ToUtf8(text == nullptr ? "" : text);
    if (renderer != nullptr) {
        SDL_SetWindowTitle(renderer->Window(), title.c_str());
    }
    return 0;
}

int SdlVideo::SetWindowIcon(int resourceId) {
    // Just one icon exists, so any other resource number is refused and iconId stays as it was.
    if (resourceId != WindowIcon::ResourceId) {
        return -1;
    }
    iconId = resourceId;
    if (renderer != nullptr) {
        // If the icon cannot be drawn the window keeps its present one, and the call still reports
        // success. SDL copies the surface, so it can be freed at once.
        if (SDL_Surface* icon = WindowIcon::Create()) {
            SDL_SetWindowIcon(renderer->Window(), icon);
            SDL_FreeSurface(icon);
        }
    }
    return 0;
}

int SdlVideo::SetRunInBackground(int on) {
    // Takes effect through WaitsForFocus, which reads the flag whenever it is asked.
    runInBackground = on != 0;
    return 0;
}

WindowHandle SdlVideo::GetMainWindow() {
    // MainWindow is a fixed token, not a system handle; 0 tells the caller that no window is open.
    return renderer != nullptr ? MainWindow : 0;
}

int SdlVideo::ScreenToClient(WindowHandle window, Point* point) {
    // Here 0 means failure and 1 success, unlike the 0 and -1 of most calls in this class.
    if (window != MainWindow || point == nullptr) {
        return 0;
    }
    // Without a window the client is the whole 640 x 480 and points stay as they are.
    if (renderer != nullptr) {
        const SDL_Point client = renderer->WindowToClient(point->x, point->y);
        *point = Point{client.x, client.y};
    }
    return 1;
}

int SdlVideo::ClearScreen() {
    return renderer != nullptr && renderer->Clear() ? 0 : -1;
}

int SdlVideo::PresentFrame() {
    // Texts let go only once the frame that may still draw them is out.
    const bool presented = renderer != nullptr && renderer->Present();
    // Runs even if nothing could be presented, so the text cache sees the end of every frame.
    texts.EndFrame();
    return presented ? 0 : -1;
}

int SdlVideo::SelectBackBuffer(int target) {
    // Drawing has a single target, so this merely accepts or refuses the name and switches
    // nothing.
    return target == BackBuffer ? 0 : -1;
}

int SdlVideo::SetTextStyle(int style) {
    // Read by the next DrawText, which hands it to the text cache along with the colours.
    textStyle = style;
    return 0;
}

int SdlVideo::SetFilterMode(int mode) {
    // The mode is handed straight to the renderer and not remembered here, so a call made before
    // the window opens is lost and gives -1. Blend mode and brightness work the same way.
    return renderer != nullptr ? renderer->SetFilterMode(mode) : -1;
}

int SdlVideo::SetBlendMode(int mode, int param) {
    return renderer != nullptr ? renderer->SetBlendMode(mode, param) : -1;
}

int SdlVideo::SetDrawBrightness(int r, int g, int b) {
    return renderer != nullptr ? renderer->SetBrightness(r, g, b) : -1;
}

int SdlVideo::LoadImageFile(const char* path) {
    return renderer != nullptr ? images.Load(*renderer, path) : -1;
}

int SdlVideo::LoadImageGrid(const char* path, int total, int columns, int rows, int cellWidth, int cellHeight,
                            int* handles) {
    return renderer != nullptr
               ? images.LoadGrid(*renderer, path, total, columns, rows, cellWidth, cellHeight, handles)
               : -1;
}

int SdlVideo::LoadImageOnDemand(const char* path) {
    // Needs no window: the store only checks that the file exists and gives out a handle. Decoding
    // waits until the picture is wanted.
    return images.LoadOnDemand(path);
}

int SdlVideo::PrefetchImage(int image) {
    return images.Prefetch(image);
}

int SdlVideo::GetImageSize(int image, int* width, int* height) {
    // The size of an on-demand picture is known only after decoding, so with a renderer this may
    // wait for the decoder. Without one, only a picture that is already there can answer.
    const ImageCell* cell = renderer != nullptr ? images.FindNow(*renderer, image) : images.Find(image);
    if (cell == nullptr) {
        return -1;
    }
    // Either pointer may be null when the caller wants just one of the two sizes.
    if (width != nullptr) {
        *width = cell->source.w;
    }
    if (height != nullptr) {
        *height = cell->source.h;
    }
    return 0;
}

int SdlVideo::DrawImage(int x, int y, int image, int transparent) {
    const ImageCell* cell = images.FindForDraw(image);
    // The renderer needs no null check: cells are made only with one, and CloseWindow clears them
    // first. An on-demand picture still being decoded gives -1 and is not drawn this time.
    return cell == nullptr ? -1 : renderer->DrawImage(*cell, x, y, transparent != 0);
}

int SdlVideo::DrawImageRotated(double x, double y, double scale, double angle, int image, int transparent,
                               int flip) {
    const ImageCell* cell = images.FindForDraw(image);
    return cell == nullptr
               ? -1
               : renderer->DrawImageRotated(*cell, x, y, scale, angle, transparent != 0, flip != 0);
}

int SdlVideo::DrawImageQuad(const float xs[4], const float ys[4], int image, int transparent) {
    const ImageCell* cell = images.FindForDraw(image);
    return cell == nullptr ? -1 : renderer->DrawImageQuad(*cell, xs, ys, transparent != 0);
}

int SdlVideo::DrawRectangle(int x1, int y1, int x2, int y2, unsigned color, int filled) {
    return renderer != nullptr ? renderer->DrawRectangle(x1, y1, x2, y2, color, filled != 0) : -1;
}

int SdlVideo::DrawText(int x, int y, const char* text, unsigned color, unsigned edgeColor) {
    if (renderer == nullptr || text == nullptr) {
        return -1;
    }
    // The current text style is passed along with the text and both colours, so a style change
    // affects later calls only.
    const RenderedText rendered = texts.Get(*renderer, text, color, edgeColor, textStyle);
    if (rendered.picture.Empty()) {
        return 0; // an empty text, or no font: nothing to draw
    }
    // The picture starts offset pixels up and left of the point asked for: with an offset of 2,
    // text at (100, 50) is drawn from (98, 48).
    return renderer->DrawPicture(rendered.picture, x - rendered.offset, y - rendered.offset);
}
