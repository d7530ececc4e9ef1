#pragma once
// Ogg Vorbis files held in memory (as ReadDataFile returns them), read with vorbisfile.
// Both backends use this: the headless one to learn a sound's length, the SDL one to decode it.
#include <cstdint>
#include <string>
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

// What the game plays: anything outside is refused rather than decoded into memory.
constexpr int LowestSampleRate = 8000;
constexpr int HighestSampleRate = 192000;
constexpr int MostChannels = 8;
constexpr int LongestSoundSeconds = 30 * 60;

// Reads the headers only; false when the bytes are not a playable Ogg Vorbis stream within the
// limits above (its rate, channels and the length its last page claims). A refused stream is named
// on stderr when `name` is given.
bool ProbeOgg(const std::vector<std::uint8_t>& bytes, OggInfo& info, const char* name = nullptr);
// The same check in words: why the stream is refused, or "" when `info` was filled.
std::string OggProblem(const std::vector<std::uint8_t>& bytes, OggInfo& info);

// A partial load (a preview, which plays and is analysed only from its start) keeps at most this
// many bytes of samples, whatever the stream's rate and channels.
constexpr std::int64_t PartialLoadBytes = std::int64_t{16} * 1024 * 1024;
// The frames a partial load of `seconds` keeps of a stream of `info`'s rate and channels.
std::int64_t PartialLoadFrames(const OggInfo& info, int seconds);

// Decodes the stream to signed 16-bit PCM, all of it or, when `seconds` > 0, the frames a partial
// load keeps; false when the bytes are not Ogg Vorbis within the limits, decoding fails part way, or
// the decoded sound runs longer than the limit whatever the stream claimed (then `pcm` holds nothing).
bool DecodeOgg(const std::vector<std::uint8_t>& bytes, OggPcm& pcm, const char* name = nullptr,
               int seconds = 0);
