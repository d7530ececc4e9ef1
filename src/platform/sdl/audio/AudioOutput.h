#pragma once
// The sound device and the mixer behind it. Without a device (a machine with no sound, or SDL's
// dummy driver) the mixer is run on the game thread, in real time and into nowhere, so positions
// still advance and sounds still end.
#include "platform/audio/Mixer.h"

#include <SDL.h>

#include <memory>
#include <vector>

class AudioOutput {
public:
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device (needs SDL's audio subsystem); false when the game stays silent.
    bool Open();
    void Close();
    bool HasDevice() const { return device != 0; }

    // Runs `use(mixer, now)` with the audio thread held off.
    template <typename Use> auto WithMixer(Use&& use) {
        Lock lock(*this);
        const double now = Now();
        CatchUp(now);
        return use(*mixer, now);
    }

    // Seconds on the clock the mixer is stamped with.
    static double Now();

private:
    class Lock {
    public:
        explicit Lock(AudioOutput& output) : device(output.device) {
            if (device != 0) {
                SDL_LockAudioDevice(device);
            }
        }
        ~Lock() {
            if (device != 0) {
                SDL_UnlockAudioDevice(device);
            }
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        SDL_AudioDeviceID device;
    };

    static void SDLCALL Callback(void* self, Uint8* stream, int bytes);
    void CatchUp(double now);

    SDL_AudioDeviceID device = 0;
    std::unique_ptr<Mixer> mixer;
    int bufferFrames;
    double silentClock = 0; // without a device: when the last imaginary buffer was taken
    std::vector<float> silentBuffer;
};
