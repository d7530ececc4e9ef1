#pragma once
// Keys the tests press besides those input/Input.h names:
// the game reads the arrows through the pad bits.
#include "input/Input.h"

constexpr int KeyUp = keys::Up;
constexpr int KeyLeft = keys::Left;
constexpr int KeyRight = keys::Right;
constexpr int KeyDown = keys::Down;

// The lanes' keys in a TempGameFolder's system.ini, KEY_0 to KEY_3.
constexpr int FolderLaneKeys[4] = {KeyF, KeyJ, KeyD, KeyK};
