/*
 * Holds the dialog's fixed table of controls and works out which one a click or a key press
 * chooses. The order of the table matters: `marks` runs parallel to it, and hit tests, arrow keys
 * and Tab all follow it. ClickAt and PressKey may move the focus and return an id, but they leave
 * the marks alone; the caller reacts to the id and calls SetMark. Id 0 means that nothing was
 * clicked, so no control may use it.
 */
#include "platform/sdl/dialog/DialogControls.h"

#include "platform/platform.h"

#include <algorithm>
#include <cmath>

namespace {

// Dialog units of a 9-point UI font, in pixels.
constexpr double PixelsPerUnitX = 1.75;
constexpr double PixelsPerUnitY = 1.875;
constexpr int DialogWidthUnits = 110;
constexpr int DialogHeightUnits = 120;

} // namespace

// Nothing is marked at first, and the focus starts on the first radio button. The vector never
// changes size after this, which keeps the indexes into `marks` right.
DialogControls::DialogControls()
    : controls{
          {100, ControlKind::Text, "ウィンドウモードを選択してください", {5, 5, 100, 10}},
          {2, ControlKind::Radio, "フルスクリーン(640×480)", {15, 20, 100, 10}},
          {3, ControlKind::Radio, "ウィンドウ(640×480)", {15, 35, 100, 10}},
          {4, ControlKind::Radio, "ウィンドウ(960×720)", {15, 50, 100, 10}},
          {5, ControlKind::Radio, "ウィンドウ(1280×960)", {15, 65, 100, 10}},
          {6, ControlKind::Check, "起動時に毎回聞く", {25, 80, 100, 10}},
          {1, ControlKind::Button, "ゲーム開始", {35, 95, 40, 20}},
      },
      marks(controls.size(), BST_UNCHECKED), focus(2) {}

// Each number is rounded on its own, halves away from zero. The button {35, 95, 40, 20} becomes x
// 61, y 178, width 70 and height 38.
SDL_Rect DialogControls::ToPixels(const SDL_Rect& units) {
    const auto x = [](int value) { return static_cast<int>(std::lround(value * PixelsPerUnitX)); };
    const auto y = [](int value) { return static_cast<int>(std::lround(value * PixelsPerUnitY)); };
    return SDL_Rect{x(units.x), y(units.y), x(units.w), y(units.h)};
}

// 110 by 120 units give 192.5 by 225, so the client area is 193 by 225 pixels.
SDL_Point DialogControls::ClientSize() {
    const SDL_Rect size = ToPixels(SDL_Rect{0, 0, DialogWidthUnits, DialogHeightUnits});
    return SDL_Point{size.w, size.h};
}

const DialogControl* DialogControls::Find(int id) const {
    auto it =
        std::find_if(controls.begin(), controls.end(), [id](const DialogControl& c) { return c.id == id; });
    return it == controls.end() ? nullptr : &*it;
}

// Marking one radio button does not clear the others; the caller has to do that.
bool DialogControls::SetMark(int id, int state) {
    const DialogControl* control = Find(id);
    if (control == nullptr || control->kind == ControlKind::Text) {
        return false;
    }
    // Find returns a pointer into `controls`, so its distance from the start is the index of the
    // mark.
    marks[static_cast<std::size_t>(control - controls.data())] = state;
    return true;
}

bool DialogControls::SetText(int id, const std::string& text) {
    const DialogControl* control = Find(id);
    if (control == nullptr) {
        return false;
    }
    controls[static_cast<std::size_t>(control - controls.data())].text = text;
    return true;
}

// An unknown id reads as unchecked, the same as a control without a mark.
int DialogControls::Mark(int id) const {
    const DialogControl* control = Find(id);
    return control == nullptr ? BST_UNCHECKED : marks[static_cast<std::size_t>(control - controls.data())];
}

int DialogControls::ClickAt(int x, int y) {
    const SDL_Point point{x, y};
    for (const DialogControl& control : controls) {
        const SDL_Rect area = ToPixels(control.units);
        // The right and bottom edges lie outside: the button takes x 61 to 130 and y 178 to 215.
        if (control.kind != ControlKind::Text && SDL_PointInRect(&point, &area)) {
            focus = control.id;
            return control.id;
        }
    }
    return 0;
}

std::vector<int> DialogControls::RadioGroup() const {
    std::vector<int> group;
    for (const DialogControl& control : controls) {
        if (control.kind == ControlKind::Radio) {
            group.push_back(control.id);
        }
    }
    return group;
}

// The radio group is one tab stop (its marked button, else the focused or the first one); then the
// check box and the button.
std::vector<int> DialogControls::TabStops() const {
    const std::vector<int> group = RadioGroup();
    // With 4 marked the stops are 4, 6, 1. Taking the front of the group as a last resort needs at
    // least one radio button in the table.
    auto marked =
        std::find_if(group.begin(), group.end(), [this](int id) { return Mark(id) == BST_CHECKED; });
    auto focused = std::find(group.begin(), group.end(), focus);
    std::vector<int> stops{marked != group.end()    ? *marked
                           : focused != group.end() ? *focused
                                                    : group.front()};
    for (const DialogControl& control : controls) {
        if (control.kind == ControlKind::Check || control.kind == ControlKind::Button) {
            stops.push_back(control.id);
        }
    }
    return stops;
}

int DialogControls::PressKey(SDL_Keycode key, bool shift) {
    const DialogControl* focused = Find(focus);
    switch (key) {
    case SDLK_TAB: {
        const std::vector<int> stops = TabStops();
        // The focus may be on a radio button that is not the marked one. It still counts as the
        // group's stop, so Tab leaves the group.
        const bool inGroup = focused != nullptr && focused->kind == ControlKind::Radio;
        auto at = std::find(stops.begin(), stops.end(), inGroup ? stops.front() : focus);
        const auto index = static_cast<std::size_t>(at == stops.end() ? 0 : at - stops.begin());
        const std::size_t count = stops.size();
        // Adding count - 1 steps back without the unsigned index going below zero: from stop 0 of
        // 3, Shift+Tab gives (0 + 2) % 3 = 2, the button.
        focus = stops[(index + (shift ? count - 1 : 1)) % count];
        return 0;
    }
    case SDLK_SPACE:
        return focused != nullptr ? focus : 0;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        // Enter clicks the default button wherever the focus is, and the focus stays there.
        return DefaultButton;
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_LEFT:
    case SDLK_RIGHT: {
        if (focused == nullptr || focused->kind != ControlKind::Radio) {
            return 0;
        }
        const std::vector<int> group = RadioGroup();
        const auto index =
            static_cast<std::size_t>(std::find(group.begin(), group.end(), focus) - group.begin());
        const bool back = key == SDLK_UP || key == SDLK_LEFT;
        // Wraps at both ends: Down from 5 gives (3 + 1) % 4 = 0, which is 2, and Up from 2 gives
        // (0 + 3) % 4 = 3, which is 5.
        focus = group[(index + (back ? group.size() - 1 : 1)) % group.size()];
        // Moving through a radio group chooses what it lands on.
        return focus;
    }
    default:
        return 0;
    }
}
