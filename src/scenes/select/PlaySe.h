#pragma once
// The select screen and its menus play their sound effects from the start, in the background.
#include "platform/platform.h"

inline void PlaySe(int sound) {
    StartSound(sound, PlayBackground, 1);
}
