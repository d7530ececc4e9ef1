/*
 * Decodes sound files and converts them to the device format, keeping only weak references, so the
 * callers' shared pointers decide how long the samples live. ForDevice looks for a converted copy
 * under path and rate first, and on a miss builds one from Decoded through Convert.
 */
#include "platform/sdl/PcmCache.h"

#include "platform/DataFiles.h"

#include <SDL.h>

std::shared_ptr<const OggPcm> PcmCache::Decoded(const std::string& path) {
    if (auto shared = decoded[path].lock()) {
        return shared;
    }
    std::vector<std::uint8_t> bytes;
    auto pcm = std::make_shared<OggPcm>();
    if (!ReadDataFile(path, bytes) || !DecodeOgg(bytes, *pcm) || pcm->info.frames <= 0) {
        // The lookup above inserted an empty entry through operator[]; a failed path is taken out
        // again, and the next call tries the file afresh.
        decoded.erase(path);
        return nullptr;
    }
    decoded[path] = pcm;
    return pcm;
}

std::shared_ptr<const std::vector<float>> PcmCache::ForDevice(const std::string& path, int rate) {
    const auto key = std::make_pair(path, rate);
    if (auto shared = converted[key].lock()) {
        return shared;
    }
    const auto pcm = Decoded(path);
    auto result = pcm ? Convert(*pcm, rate) : nullptr;
    if (result) {
        converted[key] = result;
    } else {
        converted.erase(key);
    }
    return result;
}

std::shared_ptr<const std::vector<float>> PcmCache::Convert(const OggPcm& pcm, int rate) {
    const int channels = pcm.info.channels;
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels),
                                                 pcm.info.sampleRate, AUDIO_F32SYS, 2, rate);
    if (stream == nullptr) {
        return nullptr;
    }
    const int bytes = static_cast<int>(pcm.samples.size() * sizeof(std::int16_t));
    auto out = std::make_shared<std::vector<float>>();
    // Without the flush the stream could hold back its last samples, and the end of the sound
    // would be missing.
    if (SDL_AudioStreamPut(stream, pcm.samples.data(), bytes) == 0 && SDL_AudioStreamFlush(stream) == 0) {
        out->resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
        const int got =
            SDL_AudioStreamGet(stream, out->data(), static_cast<int>(out->size() * sizeof(float)));
        // Keeps whole stereo frames: 4100 bytes are 1025 floats, cut to 1024.
        out->resize(got > 0 ? static_cast<std::size_t>(got) / sizeof(float) / 2 * 2 : 0);
    } else {
        out->clear();
    }
    SDL_FreeAudioStream(stream);
    if (out->empty()) {
        return nullptr;
    }
    return out;
}
