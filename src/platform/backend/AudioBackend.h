/*
 * Abstract audio half of a backend, reached through Backend::Audio(). Sounds and sample buffers
 * are named by plain int handles in separate groups of calls, so a handle from one group means
 * nothing to the other.
 */
#pragma once
// Sounds that play, sample buffers that are read, and how both are loaded.
#include "platform/audio/TimeStretch.h"

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual int LoadSound(const char* path, int buffers) = 0;
    // The part is measured on the sound's own time, before the rate applies: 2000 ms at rate 0.5
    // plays for 4000.
    virtual int LoadSoundStretched(const char* path, int buffers, const StretchPart& part) = 0;
    virtual int StartSound(int sound, int playType, int fromTop) = 0;
    virtual int HaltSound(int sound) = 0;
    virtual int IsSoundPlaying(int sound) = 0;
    virtual int SetSoundVolume(int sound, int volume) = 0;
    virtual int SoundPositionMs(int sound) = 0;
    virtual int DeleteSound(int sound) = 0;
    virtual int LoadSampleBuffer(const char* path) = 0;
    virtual int ReadSample(int buffer, int index, int* channel1, int* channel2) = 0;
    virtual int SampleRate(int buffer) = 0;
    virtual int DeleteSampleBuffer(int buffer) = 0;
    virtual int SetAsyncLoading(int on) = 0;
    virtual int SetLoadSeconds(int seconds) = 0;
    virtual int PendingAsyncLoads() = 0;
    virtual int AsyncLoadProgress() = 0;
};
