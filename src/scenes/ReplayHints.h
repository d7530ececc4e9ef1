#pragma once
// Whether the screens name the replay keys (R, Tab, Escape, X). The names add to the game's own
// screens, so they never show at the default settings; the keys work either way.
#include "core/settings/Settings.h"

inline bool ReplayKeyHintsShown(const Settings& settings) {
    return settings.extras;
}
