#pragma once
// How much the select screen dims what lies under its menus, the key configuration and the hint's lines.
constexpr int SelectCoverAlpha = 215;
