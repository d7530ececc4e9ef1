// Ogg Vorbis decoder: any bytes are refused or decode to whole frames within the limits, and a stream
// the probe accepts claims what the limits allow.
#include "platform/audio/OggFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    OggInfo probed;
    const bool accepted = ProbeOgg(bytes, probed);
    if (accepted && (probed.sampleRate < LowestSampleRate || probed.sampleRate > HighestSampleRate ||
                     probed.channels < 1 || probed.channels > MostChannels || probed.frames < 0 ||
                     probed.frames > static_cast<std::int64_t>(probed.sampleRate) * LongestSoundSeconds)) {
        std::abort();
    }
    OggPcm pcm;
    if (!DecodeOgg(bytes, pcm)) {
        if (!pcm.samples.empty()) {
            std::abort();
        }
        return 0;
    }
    // The decoder reads the same headers: what it decodes the probe accepts.
    if (!accepted || pcm.info.sampleRate != probed.sampleRate || pcm.info.channels != probed.channels ||
        pcm.samples.size() != static_cast<std::size_t>(pcm.info.frames) * pcm.info.channels ||
        pcm.info.frames > static_cast<std::int64_t>(pcm.info.sampleRate) * LongestSoundSeconds) {
        std::abort();
    }
    return 0;
}
