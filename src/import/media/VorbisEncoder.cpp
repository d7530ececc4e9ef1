/*
 * Encodes stereo frames by pulling them block by block from a source function into a VorbisStream,
 * and works out and fades the preview. The Pcm overload wraps its samples as such a source and
 * uses ImportSettings. PreviewRange picks the frames of a preview, while FadePreview expects a Pcm
 * that holds just those frames.
 */
#include "import/media/VorbisEncoder.h"

#include "import/media/VorbisStream.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr float Quality = 0.5f; // about 160 kbit/s for stereo at 44.1 kHz: transparent for music
constexpr int ImportedStreamSerial = 0x5A454C49;
constexpr double FadeSeconds = 0.5;

} // namespace

bool EncodeVorbis(const VorbisSettings& settings, long frames, const StereoSource& source,
                  std::string& bytes) {
    VorbisStream stream(settings, bytes);
    // bytes is still untouched here, as the stream clears it only once the settings are accepted.
    if (!stream.Ok()) {
        return false;
    }
    for (long position = 0; position < frames;) {
        // The last block may be shorter: 10000 frames go as 4096, 4096 and 1808.
        const long count = std::min(VorbisBlockFrames, frames - position);
        float** buffer = stream.Buffer(count);
        source(position, count, buffer[0], buffer[1]);
        stream.Wrote(count);
        position += count;
    }
    stream.End();
    return true;
}

VorbisSettings ImportSettings(int rate) {
    return VorbisSettings{rate, Quality, ImportedStreamSerial, "zelvonia importer"};
}

bool EncodeVorbis(const Pcm& pcm, std::string& bytes) {
    const auto frames = static_cast<long>(pcm.samples.size() / 2);
    return EncodeVorbis(
        ImportSettings(pcm.rate), frames,
        [&pcm](long first, long count, float* left, float* right) {
            const float* from = pcm.samples.data() + first * 2;
            for (long i = 0; i < count; ++i) {
                left[i] = from[i * 2];
                right[i] = from[i * 2 + 1];
            }
        },
        bytes);
}

FrameRange PreviewRange(long long total, int rate, double start, double length) {
    const long long count = std::min(total, static_cast<long long>(length * rate));
    // In 100 s of music, a 10 s preview asked for at 95 s starts at 90 s; a negative start becomes
    // 0.
    const long long first = std::clamp(static_cast<long long>(start * rate), 0LL, total - count);
    return {first, count};
}

void FadePreview(Pcm& preview) {
    const auto count = static_cast<long long>(preview.samples.size() / 2);
    // At most half the preview, so the two fades never overlap and no frame is scaled twice.
    const long long fade = std::min(count / 2, static_cast<long long>(FadeSeconds * preview.rate));
    for (long long i = 0; i < fade; ++i) {
        const float gain = static_cast<float>(i) / static_cast<float>(fade);
        for (const long long frame : {i, count - 1 - i}) {
            preview.samples[static_cast<std::size_t>(frame * 2)] *= gain;
            preview.samples[static_cast<std::size_t>(frame * 2 + 1)] *= gain;
        }
    }
}
