#pragma once
// Encodes a stereo 44100 Hz mix into an Ogg Vorbis file. The stream serial number is fixed so the
// same mix always gives the same bytes.
#include "MixBus.h"

#include <filesystem>

class VorbisWriter {
public:
    explicit VorbisWriter(double quality) : quality(quality) {}
    void Write(const MixBus& mix, const std::filesystem::path& path) const;

private:
    double quality; // libvorbis VBR quality, -0.1 .. 1.0
};
