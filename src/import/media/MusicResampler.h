#pragma once
// Decoded music on its way to MusicRate, as the decoder delivers it: each output frame is made as
// soon as the input frames around it are there, so a long song at a high rate is never held whole at
// its own rate. Cubic (Catmull-Rom) interpolation through the four nearest input frames.
#include "import/media/Pcm.h"

#include <cstddef>
#include <vector>

class MusicResampler {
public:
    explicit MusicResampler(int outRate) : outRate(outRate) {}

    int rate = 0; // of the input; set before the first frame

    // Room for the output of `inputFrames` (what the source's header claims, within the limits): the
    // music then never grows by copying itself.
    void Expect(long long inputFrames);
    // One input frame of `channels` samples: mono is doubled, of more channels the first two are kept.
    void Append(const float* frame, int channels);
    long long InputFrames() const { return received; }
    // The whole music at the output rate; the resampler is spent.
    Pcm Finish();

private:
    float At(long long frame, int channel) const; // clamped to the frames received
    void Emit(bool last);

    int outRate;
    std::vector<float> window; // input frames from windowStart on, interleaved stereo
    long long windowStart = 0;
    long long received = 0;
    std::size_t next = 0; // the next output frame
    Pcm out;
};
