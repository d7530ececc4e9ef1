#pragma once
// Decoded music on its way to MusicRate, as the decoder delivers it: each output frame is handed on
// as soon as the input frames around it are there, so no part of the music is held at either rate
// beyond the few frames the interpolation needs. Cubic (Catmull-Rom) interpolation through the four
// nearest input frames.
#include <functional>
#include <vector>

// Receives the output frames in order.
using MusicSink = std::function<void(float left, float right)>;

class MusicResampler {
public:
    MusicResampler(int outRate, MusicSink sink) : outRate(outRate), sink(std::move(sink)) {}

    int rate = 0; // of the input; set before the first frame

    // One input frame of `channels` samples: mono is doubled, of more channels the first two are kept.
    void Append(const float* frame, int channels);
    long long InputFrames() const { return received; }
    // Hands on the last output frames, now that the input's end is known.
    void Finish();
    // The frames handed on in all for `inputFrames` at `inRate`.
    static long long OutputFrames(long long inputFrames, int inRate, int outRate);

private:
    float At(long long frame, int channel) const; // clamped to the frames received
    void Emit(bool last);

    int outRate;
    MusicSink sink;
    std::vector<float> window; // input frames from windowStart on, interleaved stereo
    long long windowStart = 0;
    long long received = 0;
    long long next = 0; // the next output frame
};
