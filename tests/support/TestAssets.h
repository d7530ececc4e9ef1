#pragma once
// Small stand-in data files written by tests: pictures of a given size and Ogg Vorbis sounds of a
// given length, so that loads succeed without the generated game content.
#include <string>

// A PNG of width x height filled with one colour (0xRRGGBB); parent folders are created.
bool WriteTestPng(const std::string& path, int width, int height, unsigned color = 0x808080);

// An Ogg Vorbis sine tone of `milliseconds` at `sampleRate`, mono or stereo, of the given frequency and
// amplitude (0..1 of full scale) in every channel; parent folders are created.
bool WriteTestOgg(const std::string& path, int milliseconds, int sampleRate = 22050, int channels = 1,
                  double frequency = 440.0, double amplitude = 0.3);

// Every picture and sound effect the game loads from dat/img and dat/se, at the sizes the game cuts
// them into, under `gameFolder`. The title music is 3 s long, the effects 0.5 s.
bool WriteStandInAssets(const std::string& gameFolder);
