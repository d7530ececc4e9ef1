#pragma once
// Ogg Vorbis files held in memory (as ReadDataFile returns them), read with vorbisfile.
// Both backends use this: the headless one to learn a sound's length, the SDL one to decode it.
#include <cstdint>
#include <vector>

struct OggInfo {
    int sampleRate = 0;      // frames per second
    int channels = 0;        // 1 mono, 2 stereo, ...
    std::int64_t frames = 0; // length in sample frames
    // The length in frames once converted to `rate`.
    std::int64_t FramesAt(int rate) const { return sampleRate > 0 ? frames * rate / sampleRate : 0; }
};

struct OggPcm {
    OggInfo info;
    std::vector<std::int16_t> samples; // interleaved, info.channels per frame, native byte order
};

// Reads the headers only; false when the bytes are not a playable Ogg Vorbis stream.
bool ProbeOgg(const std::vector<std::uint8_t>& bytes, OggInfo& info);

// Decodes the whole stream to signed 16-bit PCM; false when the bytes are not Ogg Vorbis or decoding
// fails part way (then `pcm` holds nothing).
bool DecodeOgg(const std::vector<std::uint8_t>& bytes, OggPcm& pcm);
