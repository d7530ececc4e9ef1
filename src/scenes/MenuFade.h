#pragma once
// The menus fade in from black, the black's alpha falling by this much each frame.
constexpr int MenuFadeStep = 8;
// How dark the menus over the select screen's picture cover it.
constexpr int MenuCoverAlpha = 190;
