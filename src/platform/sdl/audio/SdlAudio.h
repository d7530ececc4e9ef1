#pragma once
// Our mixer on the SDL audio device, sounds decoded in the background, and sample buffers.
#include "platform/audio/SampleBufferStore.h"
#include "platform/backend/AudioBackend.h"
#include "platform/sdl/audio/AudioOutput.h"
#include "platform/sdl/audio/BackgroundSounds.h"
#include "platform/sdl/audio/PcmCache.h"

class SdlAudio : public AudioBackend {
public:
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
    // With SDL's audio started (or not: then the game is silent but its sounds still keep time).
    void OpenDevice();
    void CloseDevice();
    // Sounds decoded in the background since the last call become playable.
    void DeliverBackgroundSounds();

private:
    bool open = false;
    AudioOutput audio;
    PcmCache pcm;
    SampleBufferStore samples;
    bool asyncLoading = false;
    int loadSeconds = 0; // 0: loads keep the whole sound
    BackgroundSounds backgroundSounds;
};
