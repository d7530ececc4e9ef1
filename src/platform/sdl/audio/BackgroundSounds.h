#pragma once
// Sound files decoded on a worker thread while the game goes on. A load made with background loading
// on gets its handle at once (a sound or sample buffer with nothing in it yet) and waits on a decode
// of its file; one decode serves every handle waiting on the same file. The worker sees only the
// file's bytes and the PCM it makes; the handles are filled on the game thread. A decode that no
// handle waits on any more (the wheel has left its song) is dropped before it starts, and its result
// thrown away if it had started, so stale decodes neither hold memory nor keep a loading screen up.
#include "platform/BackgroundQueue.h"
#include "platform/audio/OggFile.h"
#include "platform/audio/TimeStretch.h"

#include <atomic>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BackgroundSounds {
public:
    struct Ready {
        std::vector<int> sounds;                                 // mixer handles waiting for `device`
        std::vector<int> buffers;                                // sample buffers waiting for `pcm`
        std::shared_ptr<const OggPcm> pcm;                       // null when the file did not decode
        std::shared_ptr<const std::vector<std::int16_t>> device; // stereo at the device rate
    };

    // The decode a new handle of `path` waits on: one not yet delivered of the same file (for a
    // sound, made for the same device rate), or a new one. `deviceRate` 0 asks for the samples only;
    // `seconds` > 0 keeps only the start (DecodeOgg). A practice sound asks for a stretched `part` of
    // the file, which is shared only with the same part. -1 when the file cannot be read: the load
    // fails at once, as it would have without the worker.
    int DecodeFor(const std::string& path, int deviceRate, int seconds = 0,
                  const StretchPart& part = StretchPart{});
    void AddSound(int decode, int sound) { waiting.at(decode).ready.sounds.push_back(sound); }
    void AddBuffer(int decode, int buffer) { waiting.at(decode).ready.buffers.push_back(buffer); }

    // A handle deleted before its decode was delivered waits no more.
    void DropSound(int sound) { Drop(sound, &Ready::sounds); }
    void DropBuffer(int buffer) { Drop(buffer, &Ready::buffers); }

    int Pending() const { return static_cast<int>(waiting.size()); }
    // Per mille of the pending work done (a decode counts as done when it is delivered); 1000 when
    // nothing is pending.
    int Progress() const;
    // The decodes that have ended since the last call, with the handles that wait on them.
    std::vector<Ready> TakeReady();
    // Waits for every decode queued so far.
    void WaitIdle() { queue.WaitIdle(); }
    // Forgets every decode, waiting only for the one running (when the platform ends).
    void Clear();

private:
    struct Decoded {
        int decode;
        std::shared_ptr<const OggPcm> pcm;
        std::shared_ptr<const std::vector<std::int16_t>> device;
    };
    struct Waiting {
        std::string path;
        int deviceRate;
        int seconds;
        StretchPart part;
        std::shared_ptr<std::atomic<int>> progress; // per mille, written by the worker
        Ready ready;
    };

    void Drop(int handle, std::vector<int> Ready::*handles);
    void ForgetIfUnwanted(std::map<int, Waiting>::iterator it);

    std::map<int, Waiting> waiting;
    int nextDecode = 1;
    BackgroundQueue<Decoded> queue; // last: its worker ends before the rest goes
};
