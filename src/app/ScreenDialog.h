#pragma once
#include "platform/platform.h"

// Control ids of the window-style dialog; the radio button ids equal the WIN_STYLE they stand for.
constexpr int DialogStartButton = 1;
constexpr int DialogFullScreen = 2;
constexpr int DialogWindow640 = 3;
constexpr int DialogWindow960 = 4;
constexpr int DialogWindow1280 = 5;
constexpr int DialogAskEveryStart = 6;
constexpr int DialogPrompt = 100;

// Procedure of the window-style dialog: marks the current choices when it opens, keeps the radio
// buttons and the check box itself, and on the start button or the close box saves the choices;
// the close box then ends the program with -1. Always 0.
int ScreenDialogProc(WindowHandle dialog, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
