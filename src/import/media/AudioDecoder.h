#pragma once
// Ogg Vorbis, MP3 and WAV files to stereo at 44 100 Hz, the rate every song of the game plays at.
#include "import/media/MusicResampler.h"

#include <string>

inline constexpr int MusicRate = 44100;
inline constexpr double LongestMusicSeconds = 20.0 * 60.0;

// The kind is found from the bytes, not the name. The frames at MusicRate go to `sink` in order as
// they are decoded (MusicResampler). False with `problem` set for anything else, a damaged file or
// music longer than LongestMusicSeconds; what reached the sink then is not the music.
bool DecodeMusic(const std::string& bytes, const MusicSink& sink, std::string& problem);

// The frames at MusicRate that the file's headers say DecodeMusic will give, without decoding it; -1
// when they do not say (then only decoding tells). A damaged file may say wrong.
long long ClaimedMusicFrames(const std::string& bytes);
