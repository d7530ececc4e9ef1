/*
 * Loads sound files and turns them into PCM that several holders can share, keeping only weak
 * references itself. ForDevice looks for a converted copy first, then takes the file's own PCM
 * from Decoded and passes it through ToDevice, which calls Convert only when the channels or the
 * rate differ. The static steps touch neither map, so they can run apart from any cache object.
 */
#include "platform/sdl/audio/PcmCache.h"

#include "platform/files/DataFiles.h"

#include <SDL.h>

#include <algorithm>

namespace {

constexpr int ResamplerTailFrames = 4096;

} // namespace

std::shared_ptr<const OggPcm> PcmCache::Decoded(const std::string& path, int seconds) {
    const Key key{path, 0, seconds};
    // Indexing makes an empty entry for a new key; it locks to null just as an expired one does,
    // so both go on to load.
    if (auto shared = decoded[key].lock()) {
        return shared;
    }
    std::vector<std::uint8_t> bytes;
    auto pcm = ReadDataFile(path, bytes) ? Decode(bytes, path, seconds) : nullptr;
    if (!pcm) {
        // Removes the entry the lookup above made, so a failed file leaves nothing behind and is
        // read again next time.
        decoded.erase(key);
        return nullptr;
    }
    decoded[key] = pcm;
    return pcm;
}

std::shared_ptr<const OggPcm> PcmCache::Decode(const std::vector<std::uint8_t>& bytes,
                                               const std::string& path, int seconds) {
    auto pcm = std::make_shared<OggPcm>();
    if (!DecodeOgg(bytes, *pcm, path.c_str(), seconds) || pcm->info.frames <= 0) {
        return nullptr;
    }
    return pcm;
}

std::shared_ptr<const std::vector<std::int16_t>> PcmCache::ForDevice(const std::string& path, int rate,
                                                                     int seconds) {
    const Key key{path, rate, seconds};
    if (auto shared = converted[key].lock()) {
        return shared;
    }
    auto result = ToDevice(Decoded(path, seconds), rate);
    if (result) {
        converted[key] = result;
    } else {
        converted.erase(key);
    }
    return result;
}

std::shared_ptr<const std::vector<std::int16_t>> PcmCache::ToDevice(std::shared_ptr<const OggPcm> pcm,
                                                                    int rate) {
    if (!pcm) {
        return nullptr;
    }
    if (pcm->info.channels == 2 && pcm->info.sampleRate == rate) {
        // Points at the samples but owns the whole OggPcm, which therefore lives as long as the
        // mixer holds them.
        return std::shared_ptr<const std::vector<std::int16_t>>(pcm, &pcm->samples);
    }
    return Convert(*pcm, rate);
}

std::shared_ptr<const std::vector<std::int16_t>> PcmCache::Convert(const OggPcm& pcm, int rate) {
    const int channels = pcm.info.channels;
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels),
                                                 pcm.info.sampleRate, AUDIO_S16SYS, 2, rate);
    if (stream == nullptr) {
        return nullptr;
    }
    const int bytes = static_cast<int>(pcm.samples.size() * sizeof(std::int16_t));
    // The resampler holds back the last few hundred frames even when flushed; silence pushes them
    // out, and the result is cut back to the sound's own length.
    const std::vector<std::int16_t> tail(static_cast<std::size_t>(ResamplerTailFrames * channels), 0);
    const auto length = static_cast<std::size_t>(pcm.info.FramesAt(rate));
    auto out = std::make_shared<std::vector<std::int16_t>>();
    // When a step fails, `out` stays empty and the result is null.
    if (SDL_AudioStreamPut(stream, pcm.samples.data(), bytes) == 0 &&
        SDL_AudioStreamPut(stream, tail.data(), static_cast<int>(tail.size() * sizeof(std::int16_t))) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        // Straight into one buffer of the final size: growing it piece by piece costs more than decoding.
        out->resize((length + ResamplerTailFrames) * 2);
        std::size_t filled = 0;
        int got = 0;
        // The stream counts bytes, `filled` counts samples. Zero or an error ends the loop, as
        // does a full buffer.
        while (filled < out->size() &&
               (got = SDL_AudioStreamGet(stream, out->data() + filled,
                                         static_cast<int>((out->size() - filled) * sizeof(std::int16_t)))) >
                   0) {
            filled += static_cast<std::size_t>(got) / sizeof(std::int16_t);
        }
        // `filled` is in samples and `length` in frames: 96392 samples are 48196 frames, cut to
        // 88200 samples when `length` is 44100.
        out->resize(std::min(filled / 2, length) * 2);
    }
    SDL_FreeAudioStream(stream);
    if (out->empty()) {
        return nullptr;
    }
    return out;
}
