#pragma once
// Stereo sound to Ogg Vorbis bytes, and the preview cut from it. The song importer and the generator
// of the default content both encode through here.
#include "import/media/Pcm.h"

#include <functional>
#include <string>

struct VorbisSettings {
    int rate;            // frames per second
    float quality;       // libvorbis VBR quality, -0.1 .. 1.0
    int serial;          // fixed, so that the same sound always gives the same bytes
    const char* encoder; // the stream's ENCODER comment
};

// Writes frames first .. first + count - 1 of each channel.
using StereoSource = std::function<void(long first, long count, float* left, float* right)>;

// `frames` frames read from `source`; false when the encoder refuses the settings.
bool EncodeVorbis(const VorbisSettings& settings, long frames, const StereoSource& source,
                  std::string& bytes);

// The settings of imported music and previews: the importer's quality at `rate`.
VorbisSettings ImportSettings(int rate);
// Imported music at the importer's quality; false when the encoder refuses (never for 44 100 Hz).
bool EncodeVorbis(const Pcm& pcm, std::string& bytes);

struct FrameRange {
    long long first;
    long long count;
};
// The frames of a preview of `length` seconds from `start` of music of `total` frames at `rate`,
// moved earlier when the music ends before.
FrameRange PreviewRange(long long total, int rate, double start, double length);
// The half-second fades at both ends of a preview cut from the music.
void FadePreview(Pcm& preview);
