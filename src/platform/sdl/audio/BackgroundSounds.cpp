/*
 * Reads sound files on the calling thread and leaves decoding, conversion and stretching to jobs
 * on a queue. `waiting` holds one entry per pending decode, under the number DecodeFor returns,
 * and TakeReady uses that number to join a finished result to its entry. Removing an entry is
 * therefore enough to have a late result thrown away.
 */
#include "platform/sdl/audio/BackgroundSounds.h"

#include "platform/files/DataFiles.h"
#include "platform/sdl/audio/PcmCache.h"

#include <algorithm>

int BackgroundSounds::DecodeFor(const std::string& path, int deviceRate, int seconds,
                                const StretchPart& part) {
    for (const auto& [decode, entry] : waiting) {
        // A request with rate 0 needs no device samples, so it can join a decode at any rate; one
        // with a rate joins only an equal rate.
        if (entry.path == path && entry.seconds == seconds && entry.part == part &&
            (deviceRate == 0 || entry.deviceRate == deviceRate)) {
            return decode;
        }
    }
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    if (!ReadDataFile(path, *bytes)) {
        return -1;
    }
    const int decode = nextDecode++;
    auto progress = std::make_shared<std::atomic<int>>(0);
    waiting.emplace(decode, Waiting{path, deviceRate, seconds, part, progress, Ready{}});
    // The job captures copies and shared pointers, not `this`, so it never touches `waiting` while
    // other calls change it.
    queue.Push(
        [decode, bytes, path, deviceRate, seconds, part, progress] {
            auto pcm = PcmCache::Decode(*bytes, path, seconds);
            auto device = deviceRate > 0 ? PcmCache::ToDevice(pcm, deviceRate) : nullptr;
            // A default StretchPart means no stretching, and the converted samples are passed on
            // as they are.
            if (device && !(part == StretchPart{})) {
                device = std::make_shared<const std::vector<std::int16_t>>(
                    StretchStereo(*device, deviceRate, part, progress.get()));
            }
            return Decoded{decode, std::move(pcm), std::move(device)};
        },
        decode);
    return decode;
}

void BackgroundSounds::ForgetIfUnwanted(std::map<int, Waiting>::iterator it) {
    if (it->second.ready.sounds.empty() && it->second.ready.buffers.empty()) {
        queue.Drop(it->first);
        waiting.erase(it);
    }
}

void BackgroundSounds::Drop(int handle, std::vector<int> Ready::*handles) {
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        if (std::erase(it->second.ready.*handles, handle) > 0) {
            ForgetIfUnwanted(it);
            // Leaves the loop at once, as the call above may have erased the entry `it` points to.
            return;
        }
    }
}

void BackgroundSounds::Clear() {
    queue.Stop();
    // Empties the queue of finished results, which no entry will claim.
    queue.Take();
    waiting.clear();
}

std::vector<BackgroundSounds::Ready> BackgroundSounds::TakeReady() {
    std::vector<Ready> ready;
    for (Decoded& decoded : queue.Take()) {
        auto it = waiting.find(decoded.decode);
        if (it == waiting.end()) {
            continue; // nobody waits for it any more
        }
        it->second.ready.pcm = std::move(decoded.pcm);
        it->second.ready.device = std::move(decoded.device);
        ready.push_back(std::move(it->second.ready));
        waiting.erase(it);
    }
    return ready;
}

int BackgroundSounds::Progress() const {
    if (waiting.empty()) {
        return StretchProgressFull;
    }
    long long done = 0;
    for (const auto& [decode, entry] : waiting) {
        done += entry.progress->load();
    }
    // The mean over pending decodes: counters at 300 and 500 give 400.
    return static_cast<int>(done / static_cast<long long>(waiting.size()));
}
