/*
 * Runs the game's sounds on a Mixer that only keeps time, and records what is done with them. A
 * sound handle is the mixer's own number plus a base, which is taken off again before the mixer is
 * asked. A call the mixer refuses leaves no event, except that a failed load is recorded with
 * handle -1. mixedUntil marks how far the mixer has come; it is either played or skipped forward
 * to the shared clock. Sample buffers live in a separate store and leave no events.
 */
#include "platform/headless/audio/HeadlessAudio.h"

#include "platform/audio/OggFile.h"
#include "platform/files/DataFiles.h"

#include <algorithm>
#include <memory>

namespace {

// Sound and sample buffer handles lie far from image handles and from each other, so that a handle
// passed to the wrong kind of call fails.
constexpr int SoundHandleBase = 1000000;
constexpr int SampleBufferHandleBase = 2000000;
// A whole number of frames per millisecond of the simulated clock keeps positions exact.
constexpr int MixerRate = 48000;
constexpr int MixerFramesPerMs = MixerRate / 1000;
// One step is at most 60,000 * 48 = 2,880,000 frames.
constexpr int MixerStepMs = 60 * 1000; // a frame count that fits an int

double Seconds(int milliseconds) {
    return milliseconds / 1000.0;
}

} // namespace

// The virtual base is constructed first, so now already holds its starting value. Beginning there
// rather than at 0 keeps the mixer from playing time before the run.
HeadlessAudio::HeadlessAudio() : mixer(MixerRate, 0), mixedUntil(now) {}

std::string HeadlessAudio::SoundPath(int sound) const {
    const auto found = soundRecords.find(sound);
    return found == soundRecords.end() ? std::string() : found->second.path;
}

int HeadlessAudio::SoundVolume(int sound) const {
    const auto found = soundRecords.find(sound);
    return found == soundRecords.end() ? -1 : found->second.volume;
}

void HeadlessAudio::KeepMixerTime() {
    while (mixedUntil < now) {
        // A jump of 150,000 ms is played as steps of 60,000, 60,000 and 30,000, each given its own
        // start time.
        const int step = std::min(now - mixedUntil, MixerStepMs);
        mixer.Advance(step * MixerFramesPerMs, Seconds(mixedUntil));
        mixedUntil += step;
    }
}

void HeadlessAudio::SkipMixerTime() {
    // Marking the time as done without advancing the mixer leaves sounds where they stood, and the
    // next KeepMixerTime does not catch up on the gap.
    mixedUntil = now;
}

// The recorded events are kept, so they can still be read after the platform has shut down.
void HeadlessAudio::ClearSounds() {
    mixer.Clear();
    soundRecords.clear();
    sampleBuffers.Clear();
}

int HeadlessAudio::LoadSound(const char* path, int buffers) {
    return LoadSoundStretched(path, buffers, StretchPart{});
}

// A stretched part lasts its length over the rate, to the frame, as on the real backend.
int HeadlessAudio::LoadSoundStretched(const char* path, int buffers, const StretchPart& part) {
    std::vector<std::uint8_t> bytes;
    OggInfo info;
    int handle = -1;
    // The samples would only be thrown away: the length is all the mixer needs to keep time.
    if (ReadDataFile(path, bytes) && ProbeOgg(bytes, info, path)) {
        if (loadSeconds > 0) {
            // The cut is made on the file's own frame count, before the length is converted to the
            // mixer's rate and stretched.
            info.frames = std::min(info.frames, PartialLoadFrames(info, loadSeconds));
        }
        const auto frames = static_cast<std::int64_t>(
            StretchedLength(static_cast<std::size_t>(info.FramesAt(MixerRate)), MixerRate, part));
        // The mixer may refuse the sound; the handle then stays -1 and no record is made.
        const int added = mixer.AddUnheard(frames, buffers);
        if (added >= 0) {
            handle = added + SoundHandleBase;
            soundRecords[handle] = SoundRecord{.path = path};
        }
    }
    soundEvents.push_back(SoundEvent{.kind = SoundEvent::Kind::Load, .handle = handle, .timeMs = now});
    return handle;
}

int HeadlessAudio::StartSound(int sound, int playType, int fromTop) {
    if (mixer.Start(sound - SoundHandleBase, playType, fromTop, Seconds(now)) != 0) {
        return -1;
    }
    soundEvents.push_back(SoundEvent{.kind = SoundEvent::Kind::Start,
                                     .handle = sound,
                                     .playType = playType,
                                     .fromTop = fromTop,
                                     .timeMs = now});
    return 0;
}

int HeadlessAudio::HaltSound(int sound) {
    if (mixer.Halt(sound - SoundHandleBase, Seconds(now)) != 0) {
        return -1;
    }
    soundEvents.push_back(SoundEvent{.kind = SoundEvent::Kind::Halt, .handle = sound, .timeMs = now});
    return 0;
}

int HeadlessAudio::IsSoundPlaying(int sound) {
    return mixer.IsPlaying(sound - SoundHandleBase);
}

int HeadlessAudio::SetSoundVolume(int sound, int volume) {
    if (mixer.SetVolume(sound - SoundHandleBase, volume) != 0) {
        return -1;
    }
    // Only the record is clamped: a volume of 300 reads back as 255 from SoundVolume, while the
    // event and the mixer call carry 300.
    soundRecords[sound].volume = std::clamp(volume, 0, 255);
    soundEvents.push_back(
        SoundEvent{.kind = SoundEvent::Kind::Volume, .handle = sound, .volume = volume, .timeMs = now});
    return 0;
}

int HeadlessAudio::SoundPositionMs(int sound) {
    return mixer.PositionMs(sound - SoundHandleBase, Seconds(now));
}

int HeadlessAudio::DeleteSound(int sound) {
    if (mixer.Delete(sound - SoundHandleBase) != 0) {
        return -1;
    }
    // The record goes only after the mixer has accepted the deletion, so a refused call does not
    // change LiveSoundCount.
    soundRecords.erase(sound);
    soundEvents.push_back(SoundEvent{.kind = SoundEvent::Kind::Delete, .handle = sound, .timeMs = now});
    return 0;
}

int HeadlessAudio::LoadSampleBuffer(const char* path) {
    std::vector<std::uint8_t> bytes;
    auto pcm = std::make_shared<OggPcm>();
    // Unlike a sound, a sample buffer is really decoded, because ReadSample hands out its values.
    // The limit from SetLoadSeconds is passed on here too.
    if (!ReadDataFile(path, bytes) || !DecodeOgg(bytes, *pcm, path, loadSeconds)) {
        return -1;
    }
    return sampleBuffers.Add(std::move(pcm)) + SampleBufferHandleBase;
}

int HeadlessAudio::ReadSample(int buffer, int index, int* channel1, int* channel2) {
    return sampleBuffers.Read(buffer - SampleBufferHandleBase, index, channel1, channel2);
}

int HeadlessAudio::SampleRate(int buffer) {
    return sampleBuffers.Rate(buffer - SampleBufferHandleBase);
}

int HeadlessAudio::DeleteSampleBuffer(int buffer) {
    return sampleBuffers.Delete(buffer - SampleBufferHandleBase);
}

int HeadlessAudio::SetAsyncLoading(int) {
    // The request is accepted but changes nothing: loads finish before they return, so
    // PendingAsyncLoads can answer 0 at any time.
    return 0;
}

int HeadlessAudio::SetLoadSeconds(int seconds) {
    // A negative value counts as 0, which means no limit. Sounds already loaded keep their length.
    loadSeconds = std::max(seconds, 0);
    return 0;
}

int HeadlessAudio::PendingAsyncLoads() {
    return 0;
}

int HeadlessAudio::AsyncLoadProgress() {
    return 1000;
}
