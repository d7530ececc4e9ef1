/*
 * Holds the window style and the ask-at-start flag as globals, moves them between memory and
 * system.ini, and applies a style to the platform window. ApplyWindowStyle changes only memory and
 * the window; SaveWindowSettings must follow if the style is to last.
 */
#include "app/WindowSettings.h"

#include "core/SystemIni.h"
#include "platform/platform.h"

#include <string>

int windowStyle = 0;
int windowStyleAsking = 0;

void LoadWindowSettings() {
    const std::string path = SystemIniPath();
    windowStyle = GetPrivateProfileInt(systemIniSection, "WIN_STYLE", 0, path.c_str());
    windowStyleAsking = GetPrivateProfileInt(systemIniSection, "WIN_STYLE_ASKING", 0, path.c_str());
}

void SaveWindowSettings() {
    const std::string path = SystemIniPath();
    WritePrivateProfileString(systemIniSection, "WIN_STYLE", std::to_string(windowStyle).c_str(),
                              path.c_str());
    WritePrivateProfileString(systemIniSection, "WIN_STYLE_ASKING", std::to_string(windowStyleAsking).c_str(),
                              path.c_str());
}

void ApplyWindowStyle(int style) {
    static constexpr double Scales[] = {1.0, 1.0, 1.5, 2.0}; // styles 2..5
    // An unknown style leaves both windowStyle and the window untouched. Style 4 is windowed and
    // takes Scales[4 - 2], which is 1.5.
    if (style < FullScreenStyle || style > FullScreenStyle + 3) {
        return;
    }
    windowStyle = style;
    SetWindowed(style == FullScreenStyle ? 0 : 1);
    SetWindowScale(Scales[style - FullScreenStyle], -1.0);
}
