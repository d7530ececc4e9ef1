#pragma once
// The game's picture: every scene draws into these client pixels, and the window shows them scaled.
constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
