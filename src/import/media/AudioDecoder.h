#pragma once
// Ogg Vorbis, MP3 and WAV files to stereo at 44 100 Hz, the rate every song of the game plays at.
#include "import/media/Pcm.h"

#include <string>

inline constexpr int MusicRate = 44100;
inline constexpr double LongestMusicSeconds = 20.0 * 60.0;

// The kind is found from the bytes, not the name; the result is at MusicRate (MusicResampler). False
// with `problem` set for anything else, a damaged file or music longer than LongestMusicSeconds.
bool DecodeMusic(const std::string& bytes, Pcm& pcm, std::string& problem);
