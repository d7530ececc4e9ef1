#include "platform/sdl/audio/BackgroundSounds.h"

#include "platform/files/DataFiles.h"
#include "platform/sdl/audio/PcmCache.h"

namespace {
constexpr int ProgressFull = 1000;
} // namespace

int BackgroundSounds::DecodeFor(const std::string& path, int deviceRate, const StretchPart& part) {
    for (const auto& [decode, entry] : waiting) {
        if (entry.path == path && entry.part == part && (deviceRate == 0 || entry.deviceRate == deviceRate)) {
            return decode;
        }
    }
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    if (!ReadDataFile(path, *bytes)) {
        return -1;
    }
    const int decode = nextDecode++;
    auto progress = std::make_shared<std::atomic<int>>(0);
    waiting.emplace(decode, Waiting{path, deviceRate, part, progress, Ready{}});
    queue.Push([decode, bytes, path, deviceRate, part, progress] {
        auto pcm = PcmCache::Decode(*bytes, path);
        auto device = deviceRate > 0 ? PcmCache::ToDevice(pcm, deviceRate) : nullptr;
        if (device && !(part == StretchPart{})) {
            device = std::make_shared<const std::vector<std::int16_t>>(
                StretchStereo(*device, deviceRate, part, progress.get()));
        }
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

int BackgroundSounds::Progress() const {
    if (waiting.empty()) {
        return ProgressFull;
    }
    long long done = 0;
    for (const auto& [decode, entry] : waiting) {
        done += entry.progress->load();
    }
    return static_cast<int>(done / static_cast<long long>(waiting.size()));
}
