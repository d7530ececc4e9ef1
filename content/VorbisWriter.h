#pragma once
// Encodes a stereo 44100 Hz mix into an Ogg Vorbis file. The stream serial number is fixed so the
// same mix always gives the same bytes.
#include "Mixer.h"

#include <filesystem>

class VorbisWriter {
public:
    explicit VorbisWriter(double quality) : quality(quality) {}
    void Write(const Mixer& mix, const std::filesystem::path& path) const;

private:
    double quality; // libvorbis VBR quality, -0.1 .. 1.0
};
