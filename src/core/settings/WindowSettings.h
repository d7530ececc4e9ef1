#pragma once

// The window settings of system.ini, read at start-up and changed by the window-style dialog.
extern int windowStyle;       // WIN_STYLE: 2 full screen, 3 window, 4 window x1.5, 5 window x2
extern int windowStyleAsking; // WIN_STYLE_ASKING: non-zero shows the dialog at every start

// Reads WIN_STYLE and WIN_STYLE_ASKING (missing: 0).
void LoadWindowSettings();
// Writes both keys.
void SaveWindowSettings();

constexpr int FullScreenStyle = 2;
// Switches the open window to a style (2..5) at once; other values change nothing. Not saved.
void ApplyWindowStyle(int style);
