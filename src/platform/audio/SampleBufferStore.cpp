/*
 * Keeps decoded sounds under integer handles so that single frames can be read back. A handle from
 * AddPending maps to null until Fill gives it samples, or removes it when decoding gave none.
 * Handles are not reused after removal.
 */
#include "platform/audio/SampleBufferStore.h"

int SampleBufferStore::Add(std::shared_ptr<const OggPcm> pcm) {
    if (!pcm) {
        return -1;
    }
    const int handle = nextHandle++;
    buffers.emplace(handle, std::move(pcm));
    return handle;
}

int SampleBufferStore::AddPending() {
    const int handle = nextHandle++;
    buffers.emplace(handle, nullptr);
    return handle;
}

void SampleBufferStore::Fill(int buffer, std::shared_ptr<const OggPcm> pcm) {
    auto it = buffers.find(buffer);
    // Ignores a buffer deleted meanwhile or already filled.
    if (it == buffers.end() || it->second) {
        return;
    }
    if (pcm) {
        it->second = std::move(pcm);
    } else {
        buffers.erase(it);
    }
}

// `index` counts frames, and mono gives its one value to both channels. On -1, also returned while
// pending, the outputs are untouched.
int SampleBufferStore::Read(int buffer, int index, int* channel1, int* channel2) const {
    auto it = buffers.find(buffer);
    if (it == buffers.end() || !it->second || index < 0 || index >= it->second->info.frames) {
        return -1;
    }
    const OggPcm& pcm = *it->second;
    const std::size_t first = static_cast<std::size_t>(index) * static_cast<std::size_t>(pcm.info.channels);
    const int left = pcm.samples[first];
    const int right = pcm.info.channels > 1 ? pcm.samples[first + 1] : left;
    if (channel1 != nullptr) {
        *channel1 = left;
    }
    if (channel2 != nullptr) {
        *channel2 = right;
    }
    return 0;
}

int SampleBufferStore::Rate(int buffer) const {
    auto it = buffers.find(buffer);
    if (it == buffers.end()) {
        return -1;
    }
    // 0 means still pending, as distinct from -1 for an unknown handle.
    return it->second ? it->second->info.sampleRate : 0;
}

int SampleBufferStore::Delete(int buffer) {
    return buffers.erase(buffer) == 1 ? 0 : -1;
}
