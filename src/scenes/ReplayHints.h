#pragma once
// Whether the screens name the replay keys (R, Tab and X); the keys work either way.
#include "core/Settings.h"

inline bool ReplayKeyHintsShown(const Settings& settings) {
    return settings.fastSlow;
}
