#pragma once
// Stereo music to Ogg Vorbis bytes, and the preview cut from it.
#include "import/media/Pcm.h"

#include <string>

// False when the encoder refuses (never for 44 100 Hz stereo).
bool EncodeVorbis(const Pcm& pcm, std::string& bytes);

// `length` seconds from `start` (moved earlier when the music ends before), with half-second fades.
Pcm PreviewOf(const Pcm& music, double start, double length);
