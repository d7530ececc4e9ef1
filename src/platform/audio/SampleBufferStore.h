#pragma once
// Decoded PCM kept for reading sample by sample (the spectrum analyser), at the file's own rate.
#include "platform/audio/OggFile.h"

#include <map>
#include <memory>

class SampleBufferStore {
public:
    int Add(std::shared_ptr<const OggPcm> pcm);
    // A buffer still being decoded reads like one with nothing in it until Fill; null (a file that
    // did not decode) removes it, as a failed load would have.
    int AddPending();
    void Fill(int buffer, std::shared_ptr<const OggPcm> pcm);
    // Frame `index` as two 16-bit values (a mono file gives the same value twice); -1 outside.
    int Read(int buffer, int index, int* channel1, int* channel2) const;
    int Rate(int buffer) const;
    int Delete(int buffer);
    void Clear() { buffers.clear(); }
    int Count() const { return static_cast<int>(buffers.size()); }

private:
    std::map<int, std::shared_ptr<const OggPcm>> buffers;
    int nextHandle = 1;
};
