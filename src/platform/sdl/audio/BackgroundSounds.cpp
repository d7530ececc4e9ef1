#include "platform/sdl/audio/BackgroundSounds.h"

#include "platform/files/DataFiles.h"
#include "platform/sdl/audio/PcmCache.h"

int BackgroundSounds::DecodeFor(const std::string& path, int deviceRate) {
    for (const auto& [decode, entry] : waiting) {
        if (entry.path == path && (deviceRate == 0 || entry.deviceRate == deviceRate)) {
            return decode;
        }
    }
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    if (!ReadDataFile(path, *bytes)) {
        return -1;
    }
    const int decode = nextDecode++;
    waiting.emplace(decode, Waiting{path, deviceRate, Ready{}});
    queue.Push([decode, bytes, path, deviceRate] {
        auto pcm = PcmCache::Decode(*bytes, path);
        auto device = deviceRate > 0 ? PcmCache::ToDevice(pcm, deviceRate) : nullptr;
        return Decoded{decode, std::move(pcm), std::move(device)};
    });
    return decode;
}

std::vector<BackgroundSounds::Ready> BackgroundSounds::TakeReady() {
    std::vector<Ready> ready;
    for (Decoded& decoded : queue.Take()) {
        auto it = waiting.find(decoded.decode);
        it->second.ready.pcm = std::move(decoded.pcm);
        it->second.ready.device = std::move(decoded.device);
        ready.push_back(std::move(it->second.ready));
        waiting.erase(it);
    }
    return ready;
}
