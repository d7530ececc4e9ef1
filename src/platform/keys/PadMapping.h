#pragma once
// The keyboard half of the pad bits: which keys set which bit of GetPadState.
#include "platform/keys/KeyCodes.h"

// Bits 0..13 of the pad state that the listed keyboard keys set while down.
int PadBitsFromKeys(const unsigned char keyStates[KeyCodeCount]);
