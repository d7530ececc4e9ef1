#pragma once
// Key codes (DirectInput scan-code numbering) the tests press besides those input/Input.h names:
// the game reads the arrows through the pad bits.
#include "input/Input.h"

constexpr int KeyUp = 0xC8;
constexpr int KeyLeft = 0xCB;
constexpr int KeyRight = 0xCD;
constexpr int KeyDown = 0xD0;
