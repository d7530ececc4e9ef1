/*
 * Shows the dialog in an SDL window and runs it until the dialog procedure ends it. Run opens the
 * window, sends WM_INITDIALOG, then takes turns drawing the controls and dispatching events, and
 * closes everything before it returns. Input goes through DialogControls, which names the clicked
 * control; the procedure hears of it and changes marks or text, and the next drawing shows the
 * change. Label textures are made on first use and kept by control id until the text changes or
 * the window closes.
 */
#include "platform/sdl/dialog/ScreenDialogWindow.h"

#include "platform/sdl/text/FontLocator.h"
#include "platform/sdl/video/VideoDriver.h"

namespace {

constexpr int LabelPixels = 12;
constexpr int SmallestLabelPixels = 8;
constexpr int BoxPixels = 11; // radio circle and check box
constexpr int BoxGap = 4;
// The longest wait between two drawings when no event comes.
constexpr Uint32 IdleWaitMs = 100;
constexpr SDL_Color Face{240, 240, 240, 255};
constexpr SDL_Color Ink{0, 0, 0, 255};
constexpr SDL_Color Shadow{160, 160, 160, 255};
constexpr SDL_Color Paper{255, 255, 255, 255};

void SetColor(SDL_Renderer* renderer, SDL_Color color) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
}

// Tests each point of the enclosing square and uses the renderer's current colour, so SetColor
// comes first. Radius 5 makes a circle 11 pixels wide.
void FillCircle(SDL_Renderer* renderer, int centreX, int centreY, int radius) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if (dx * dx + dy * dy <= radius * radius) {
                SDL_RenderDrawPoint(renderer, centreX + dx, centreY + dy);
            }
        }
    }
}

} // namespace

ScreenDialogWindow::~ScreenDialogWindow() {
    Close();
}

// Only raises the flag. The window stays up until the procedure has returned to Run, so it can
// still use the controls after this.
void ScreenDialogWindow::End(int value) {
    ended = true;
    result = value;
}

// On failure this leaves behind what it had already made; Run calls Close to release it.
bool ScreenDialogWindow::Open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    // Remembered so that Close gives back the video subsystem only if it was started here.
    videoStarted = true;
    VideoDriver::PreferSoftwareWhenShowingNothing();
    const SDL_Point size = DialogControls::ClientSize();
    window = SDL_CreateWindow("Config", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, 0);
    renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    const std::string fontPath = FontLocator::FindJapaneseFont();
    // The font is optional: without one the dialog still opens and works, but its labels are not
    // drawn.
    if (!fontPath.empty() && TTF_Init() == 0) {
        font = TTF_OpenFont(fontPath.c_str(), LabelPixels);
        if (font == nullptr) {
            // Close calls TTF_Quit only when there is a font, so the start of the library is
            // undone here.
            TTF_Quit();
        }
    }
    return renderer != nullptr;
}

// Run calls this and the destructor calls it again, so each part is reset once released. Textures
// go before the renderer that made them, and the renderer before its window.
void ScreenDialogWindow::Close() {
    for (auto& [id, texture] : labels) {
        SDL_DestroyTexture(texture);
    }
    labels.clear();
    if (font != nullptr) {
        TTF_CloseFont(font);
        TTF_Quit();
        font = nullptr;
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
}

int ScreenDialogWindow::Run(DialogProc proc) {
    if (proc == nullptr || !Open()) {
        Close();
        return -1;
    }
    // Cleared before WM_INITDIALOG, so the procedure may call End there already and the loop is
    // never entered. It also lets the same object be run again.
    ended = false;
    result = 0;
    proc(Handle, WM_INITDIALOG, 0, 0);
    while (!ended) {
        Draw();
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, IdleWaitMs) == 0) {
            continue;
        }
        // Takes what is queued before drawing again, and stops once the dialog has ended so that
        // the procedure hears no further clicks.
        do {
            Dispatch(proc, event);
        } while (!ended && SDL_PollEvent(&event) != 0);
    }
    Close();
    return result;
}

// WM_CLOSE does not end the loop by itself; the procedure must call End.
void ScreenDialogWindow::Dispatch(DialogProc proc, const SDL_Event& event) {
    int clicked = 0;
    switch (event.type) {
    case SDL_QUIT:
        proc(Handle, WM_CLOSE, 0, 0);
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            proc(Handle, WM_CLOSE, 0, 0);
        }
        return;
    // A click counts when the button is released, at the place of the release.
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            clicked = controls.ClickAt(event.button.x, event.button.y);
        }
        break;
    case SDL_KEYDOWN:
        clicked = controls.PressKey(event.key.keysym.sym, (event.key.keysym.mod & KMOD_SHIFT) != 0);
        break;
    default:
        break;
    }
    if (clicked != 0) {
        // The upper half of the first parameter stays 0, which is BN_CLICKED, so the procedure
        // sees an ordinary button click.
        proc(Handle, WM_COMMAND, static_cast<std::uintptr_t>(clicked), 0);
    }
}

bool ScreenDialogWindow::SetText(int id, const std::string& text) {
    if (!controls.SetText(id, text)) {
        return false;
    }
    // The label is made again from the new text when it is next drawn.
    if (auto found = labels.find(id); found != labels.end()) {
        if (found->second != nullptr) {
            SDL_DestroyTexture(found->second);
        }
        // Label takes an entry that exists as final, so the old one has to go.
        labels.erase(found);
    }
    return true;
}

SDL_Texture* ScreenDialogWindow::Label(const DialogControl& control) {
    if (auto found = labels.find(control.id); found != labels.end()) {
        return found->second;
    }
    SDL_Texture* texture = nullptr;
    if (font != nullptr) {
        const SDL_Rect area = DialogControls::ToPixels(control.units);
        // Radio buttons and check boxes lose the box and its gap: 175 pixels of width leave 160
        // for the text.
        const int room = control.kind == ControlKind::Radio || control.kind == ControlKind::Check
                             ? area.w - BoxPixels - BoxGap
                             : area.w;
        // The longest label does not fit at the usual size; it is drawn smaller rather than cut.
        int width = 0;
        // Tries 12 pixels down to 8 and leaves the font at the first size that fits. If none does,
        // the text is drawn at 8 and may run past its area.
        for (int pixels = LabelPixels; pixels >= SmallestLabelPixels; --pixels) {
            TTF_SetFontSize(font, pixels);
            if (TTF_SizeUTF8(font, control.text.c_str(), &width, nullptr) == 0 && width <= room) {
                break;
            }
        }
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, control.text.c_str(), Ink)) {
            texture = SDL_CreateTextureFromSurface(renderer, surface);
            SDL_FreeSurface(surface);
        }
        TTF_SetFontSize(font, LabelPixels);
    }
    // A null texture is stored too, so a label that could not be made is not tried again at each
    // drawing.
    labels[control.id] = texture;
    return texture;
}

void ScreenDialogWindow::DrawControl(const DialogControl& control) {
    const SDL_Rect area = DialogControls::ToPixels(control.units);
    const bool marked = controls.Mark(control.id) == BST_CHECKED;
    int textX = area.x;
    const int middleY = area.y + area.h / 2;
    if (control.kind == ControlKind::Radio) {
        // 11 / 2 gives radius 5. The paper circle of radius 4 on top leaves a thin ring, and the
        // mark is a dot of radius 2.
        const int radius = BoxPixels / 2;
        SetColor(renderer, Shadow);
        FillCircle(renderer, area.x + radius, middleY, radius);
        SetColor(renderer, Paper);
        FillCircle(renderer, area.x + radius, middleY, radius - 1);
        if (marked) {
            SetColor(renderer, Ink);
            FillCircle(renderer, area.x + radius, middleY, radius - 3);
        }
        textX += BoxPixels + BoxGap;
    } else if (control.kind == ControlKind::Check) {
        const SDL_Rect box{area.x, middleY - BoxPixels / 2, BoxPixels, BoxPixels};
        SetColor(renderer, Paper);
        SDL_RenderFillRect(renderer, &box);
        SetColor(renderer, Shadow);
        SDL_RenderDrawRect(renderer, &box);
        if (marked) {
            SetColor(renderer, Ink);
            // The tick is two strokes, from (2, 5) down to (4, 8) and up to (8, 2) within the
            // 11-pixel box.
            SDL_RenderDrawLine(renderer, box.x + 2, box.y + 5, box.x + 4, box.y + 8);
            SDL_RenderDrawLine(renderer, box.x + 4, box.y + 8, box.x + 8, box.y + 2);
        }
        textX += BoxPixels + BoxGap;
    } else if (control.kind == ControlKind::Button) {
        SetColor(renderer, Paper);
        SDL_RenderFillRect(renderer, &area);
        SetColor(renderer, Ink);
        SDL_RenderDrawRect(renderer, &area);
    }
    SDL_Texture* label = Label(control);
    SDL_Rect text{textX, 0, 0, 0};
    if (label != nullptr) {
        SDL_QueryTexture(label, nullptr, nullptr, &text.w, &text.h);
        if (control.kind == ControlKind::Text || control.kind == ControlKind::Button) {
            // Plain text and the button are centred: a label 50 wide on the button at x 61, width
            // 70, starts at 71. The others stay beside their box.
            text.x = area.x + (area.w - text.w) / 2;
        }
        text.y = middleY - text.h / 2;
        SDL_RenderCopy(renderer, label, nullptr, &text);
    }
    if (control.id == controls.Focus()) {
        // The button's ring lies 3 pixels inside its border, at {64, 181, 64, 32}; for other
        // controls it goes round the label.
        const SDL_Rect ring = control.kind == ControlKind::Button
                                  ? SDL_Rect{area.x + 3, area.y + 3, area.w - 6, area.h - 6}
                                  : SDL_Rect{text.x - 1, text.y, text.w + 2, text.h};
        SetColor(renderer, Shadow);
        SDL_RenderDrawRect(renderer, &ring);
    }
}

// Everything is painted anew each time, so a changed mark, text or focus needs no redraw request.
void ScreenDialogWindow::Draw() {
    SetColor(renderer, Face);
    SDL_RenderClear(renderer);
    for (const DialogControl& control : controls.Controls()) {
        DrawControl(control);
    }
    SDL_RenderPresent(renderer);
}
