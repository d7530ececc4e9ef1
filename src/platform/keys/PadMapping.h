#pragma once
// The keyboard half of the pad bits: which keys set which bit of GetPadState, shared by both backends.

// Bits 0..13 of the pad state that the listed keyboard keys (DirectInput scan codes) set while down.
int PadBitsFromKeys(const unsigned char keyStates[256]);
