#pragma once
// The night palette shared by every picture: deep navy and violet grounds, neon accents.
#include "Canvas.h"

namespace Palette {
inline const Rgba Night = Rgba::Hex(0x070a1e);
inline const Rgba Navy = Rgba::Hex(0x0f1438);
inline const Rgba Violet = Rgba::Hex(0x2c1a5e);
inline const Rgba Plum = Rgba::Hex(0x4a2384);
inline const Rgba Cyan = Rgba::Hex(0x3cf0ff);
inline const Rgba Magenta = Rgba::Hex(0xff3fd2);
inline const Rgba Gold = Rgba::Hex(0xffd452);
inline const Rgba Ice = Rgba::Hex(0xeef4ff);
inline const Rgba Lime = Rgba::Hex(0x7dff8a);
inline const Rgba Coral = Rgba::Hex(0xff5a6e);
} // namespace Palette
