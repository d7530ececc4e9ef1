#pragma once
// Sounds on the game's own Mixer, driven by the simulated clock without producing samples, so that
// positions, loops and ends are what a player hears; what the game does with them is recorded. Loads
// stay synchronous whatever is asked, so that a run replays exactly.
#include "platform/audio/Mixer.h"
#include "platform/audio/SampleBufferStore.h"
#include "platform/backend/AudioBackend.h"
#include "platform/headless/HeadlessMachine.h"

#include <map>
#include <string>
#include <vector>

struct SoundEvent {
    enum class Kind { Load, Start, Halt, Volume, Delete };
    Kind kind = Kind::Load;
    int handle = -1;
    int playType = 0; // Start
    int fromTop = 0;  // Start
    int volume = 0;   // Volume
    int timeMs = 0;   // simulated clock when it happened
};

class HeadlessAudio : public AudioBackend, protected virtual HeadlessMachine {
public:
    HeadlessAudio();

    const std::vector<SoundEvent>& SoundEvents() const { return soundEvents; }
    std::string SoundPath(int sound) const;
    int LiveSoundCount() const { return static_cast<int>(soundRecords.size()); }
    int LiveSampleBufferCount() const { return sampleBuffers.Count(); }
    int SoundVolume(int sound) const; // -1 for a bad handle

    int LoadSound(const char* path, int buffers) override;
    int LoadSoundStretched(const char* path, int buffers, const StretchPart& part) override;
    int StartSound(int sound, int playType, int fromTop) override;
    int HaltSound(int sound) override;
    int IsSoundPlaying(int sound) override;
    int SetSoundVolume(int sound, int volume) override;
    int SoundPositionMs(int sound) override;
    int DeleteSound(int sound) override;
    int LoadSampleBuffer(const char* path) override;
    int ReadSample(int buffer, int index, int* channel1, int* channel2) override;
    int SampleRate(int buffer) override;
    int DeleteSampleBuffer(int buffer) override;
    int SetAsyncLoading(int on) override;
    int SetLoadSeconds(int seconds) override;
    int PendingAsyncLoads() override;
    int AsyncLoadProgress() override;

protected:
    void KeepMixerTime(); // plays the mixer up to the simulated clock
    void SkipMixerTime(); // the device played nothing up to the simulated clock: it stood still
    void ClearSounds();

private:
    // What the tests read back about a sound; the mixer alone decides how it plays.
    struct SoundRecord {
        std::string path;
        int volume = 255;
    };

    Mixer mixer;
    int mixedUntil; // the mixer has played everything before this time
    std::map<int, SoundRecord> soundRecords;
    SampleBufferStore sampleBuffers;
    int loadSeconds = 0; // 0: loads keep the whole sound
    std::vector<SoundEvent> soundEvents;
};
