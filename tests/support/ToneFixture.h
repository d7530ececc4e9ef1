#pragma once
// The tone the sound tests decode, tests/fixtures/tone.ogg: 0.5 s of 440 Hz, mono, 22050 Hz.
#include <string>

inline const std::string ToneFixture = ZELVONIA_FIXTURES "/tone.ogg";
