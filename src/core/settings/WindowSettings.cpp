/*
 * Holds the window style and the ask-at-start flag in two globals, loaded from and saved to
 * system.ini. Applying a style changes the global and the window; keeping it needs a separate
 * save.
 */
#include "core/settings/WindowSettings.h"

#include "core/settings/SystemIni.h"
#include "platform/platform.h"

#include <string>

int windowStyle = 0;
int windowStyleAsking = 0;

void LoadWindowSettings() {
    windowStyle = SystemIni::ReadInt(SystemIni::WinStyle, 0);
    windowStyleAsking = SystemIni::ReadInt(SystemIni::WinStyleAsking, 0);
}

void SaveWindowSettings() {
    SystemIni::Write(SystemIni::WinStyle, std::to_string(windowStyle));
    SystemIni::Write(SystemIni::WinStyleAsking, std::to_string(windowStyleAsking));
}

void ApplyWindowStyle(int style) {
    // Indexed by style - 2: style 4 takes entry 2, which is 1.5.
    static constexpr double Scales[] = {1.0, 1.0, 1.5, 2.0}; // styles 2..5
    if (style < FullScreenStyle || style > FullScreenStyle + 3) {
        return;
    }
    windowStyle = style;
    SetWindowed(style == FullScreenStyle ? 0 : 1);
    SetWindowScale(Scales[style - FullScreenStyle], -1.0);
}
