#include "platform/sdl/audio/AudioOutput.h"

#include <cstring>

namespace {

constexpr int PreferredRate = 44100;
// A power of two: SDL 2.26 overruns its own buffer for other sizes on some drivers.
constexpr int PreferredBufferFrames = 512;

} // namespace

AudioOutput::AudioOutput()
    : mixer(std::make_unique<Mixer>(PreferredRate, PreferredBufferFrames)),
      bufferFrames(PreferredBufferFrames) {}

AudioOutput::~AudioOutput() {
    Close();
}

double AudioOutput::Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

bool AudioOutput::Open() {
    Close();
    SDL_AudioSpec wanted{};
    wanted.freq = PreferredRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = PreferredBufferFrames;
    wanted.callback = &AudioOutput::Callback;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    // SDL's dummy driver plays into nowhere on a schedule cut to whole milliseconds, some percent
    // fast; with nothing to hear, the music keeps the real clock, as with no device at all.
    const char* driver = SDL_GetCurrentAudioDriver();
    const bool dummy = driver != nullptr && std::strcmp(driver, "dummy") == 0;
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0 && !dummy) {
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got,
                                     SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    }
    if (device == 0) {
        // Nothing waits in a device to be heard: positions are the time since the start.
        mixer = std::make_unique<Mixer>(PreferredRate, 0);
        bufferFrames = PreferredBufferFrames;
        silentBuffer.assign(2 * static_cast<std::size_t>(bufferFrames), 0.0f);
        silentClock = Now();
        return false;
    }
    // SDL holds one buffer while the device plays the previous one.
    mixer = std::make_unique<Mixer>(got.freq, got.samples);
    bufferFrames = got.samples;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioOutput::Close() {
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    mixer->Clear();
}

void SDLCALL AudioOutput::Callback(void* self, Uint8* stream, int bytes) {
    auto* output = static_cast<AudioOutput*>(self);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    output->mixer->Mix(reinterpret_cast<float*>(stream), frames, Now());
}

void AudioOutput::CatchUp(double now) {
    if (device != 0 || silentBuffer.empty()) {
        return;
    }
    const double bufferSeconds = static_cast<double>(bufferFrames) / mixer->Rate();
    while (now - silentClock >= bufferSeconds) {
        silentClock += bufferSeconds;
        mixer->Mix(silentBuffer.data(), bufferFrames, silentClock);
    }
}
