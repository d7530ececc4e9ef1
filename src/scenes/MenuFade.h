#pragma once
// The menus fade in from black, the black's alpha falling by this much each frame.
constexpr int MenuFadeStep = 8;
