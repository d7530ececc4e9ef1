#pragma once
// One Ogg Vorbis stream being encoded, fed a block of frames at a time: EncodeVorbis pulls its frames
// through it, and the importer pushes its music through it as the music is decoded.
#include "import/media/VorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <string>

// Frames handed to the encoder at a time; the same cut gives the same bytes.
inline constexpr long VorbisBlockFrames = 4096;

class VorbisStream {
public:
    // Writes the headers to `bytes` (cleared first); Ok() is false when the encoder refuses the settings.
    VorbisStream(const VorbisSettings& settings, std::string& bytes);
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    bool Ok() const { return ok; }
    // The left and right buffers for the next `count` frames (1..VorbisBlockFrames).
    float** Buffer(long count);
    // The `count` frames written into Buffer go to the encoder; finished pages to `bytes`.
    void Wrote(long count);
    // Ends the stream after the last frame.
    void End();

private:
    void Drain();

    std::string& bytes;
    bool ok = false;
    bool ended = false;
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
};
