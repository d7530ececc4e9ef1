/*
 * Answers the game's sound calls by passing them to the mixer, the sample buffers and the loaders.
 * A load either decodes at once through the PCM cache or, with background loading on, returns an
 * empty handle that DeliverBackgroundSounds fills later. Loads need OpenDevice first and return -1
 * after CloseDevice. Deleting a handle also takes it off the list of those waiting on a decode.
 */
#include "platform/sdl/audio/SdlAudio.h"

#include <algorithm>

// `open` is set whatever came of opening the device, so loads go on working when there is no sound
// output.
void SdlAudio::OpenDevice() {
    audio.Open();
    open = true;
}

void SdlAudio::CloseDevice() {
    // A decode still running would otherwise fill a handle of the next start with this one's sound;
    // those not started are dropped, so quitting never waits behind them.
    backgroundSounds.Clear();
    audio.Close();
    samples.Clear();
    open = false;
}

int SdlAudio::LoadSound(const char* path, int buffers) {
    return LoadSoundStretched(path, buffers, StretchPart{});
}

int SdlAudio::LoadSoundStretched(const char* path, int buffers, const StretchPart& part) {
    if (!open) {
        return -1;
    }
    // The rate comes first because both ways of loading make their samples for it.
    const int rate = audio.WithMixer([](Mixer& mixer, double) { return mixer.Rate(); });
    if (asyncLoading) {
        const int decode = backgroundSounds.DecodeFor(path, rate, loadSeconds, part);
        if (decode < 0) {
            return -1;
        }
        // The handle is made only once the decode is accepted, so an unreadable file leaves no
        // empty sound in the mixer.
        const int sound = audio.WithMixer([&](Mixer& mixer, double) { return mixer.AddPending(buffers); });
        backgroundSounds.AddSound(decode, sound);
        return sound;
    }
    auto frames = pcm.ForDevice(path, rate, loadSeconds);
    if (!frames) {
        return -1;
    }
    // Stretching makes a new buffer and leaves the shared one as it was. The stretched copy is not
    // put in the cache.
    if (!(part == StretchPart{})) {
        frames = std::make_shared<const std::vector<std::int16_t>>(StretchStereo(*frames, rate, part));
    }
    return audio.WithMixer([&](Mixer& mixer, double) { return mixer.Add(std::move(frames), buffers); });
}

int SdlAudio::StartSound(int sound, int playType, int fromTop) {
    return audio.WithMixer(
        [&](Mixer& mixer, double now) { return mixer.Start(sound, playType, fromTop, now); });
}

int SdlAudio::HaltSound(int sound) {
    return audio.WithMixer([&](Mixer& mixer, double now) { return mixer.Halt(sound, now); });
}

int SdlAudio::IsSoundPlaying(int sound) {
    return audio.WithMixer([&](Mixer& mixer, double) { return mixer.IsPlaying(sound); });
}

int SdlAudio::SetSoundVolume(int sound, int volume) {
    return audio.WithMixer([&](Mixer& mixer, double) { return mixer.SetVolume(sound, volume); });
}

int SdlAudio::SoundPositionMs(int sound) {
    return audio.WithMixer([&](Mixer& mixer, double now) { return mixer.PositionMs(sound, now); });
}

int SdlAudio::DeleteSound(int sound) {
    // Without this, a later delivery would try to fill a sound that has been deleted.
    backgroundSounds.DropSound(sound);
    return audio.WithMixer([&](Mixer& mixer, double) { return mixer.Delete(sound); });
}

int SdlAudio::LoadSampleBuffer(const char* path) {
    if (!open) {
        return -1;
    }
    if (asyncLoading) {
        const int decode = backgroundSounds.DecodeFor(path, 0, loadSeconds);
        if (decode < 0) {
            return -1;
        }
        const int buffer = samples.AddPending();
        backgroundSounds.AddBuffer(decode, buffer);
        return buffer;
    }
    // A file that fails to decode reaches the store as null.
    return samples.Add(pcm.Decoded(path, loadSeconds));
}

int SdlAudio::ReadSample(int buffer, int index, int* channel1, int* channel2) {
    return samples.Read(buffer, index, channel1, channel2);
}

int SdlAudio::SampleRate(int buffer) {
    return samples.Rate(buffer);
}

int SdlAudio::DeleteSampleBuffer(int buffer) {
    backgroundSounds.DropBuffer(buffer);
    return samples.Delete(buffer);
}

// Affects later loads only; handles already waiting are still filled after it is turned off.
int SdlAudio::SetAsyncLoading(int on) {
    asyncLoading = on != 0;
    return 0;
}

int SdlAudio::SetLoadSeconds(int seconds) {
    // A negative length becomes 0, so -5 keeps the whole sound.
    loadSeconds = std::max(seconds, 0);
    return 0;
}

int SdlAudio::PendingAsyncLoads() {
    // Delivering first means that polling this count is enough to get finished sounds filled.
    DeliverBackgroundSounds();
    return backgroundSounds.Pending();
}

int SdlAudio::AsyncLoadProgress() {
    return backgroundSounds.Progress();
}

void SdlAudio::DeliverBackgroundSounds() {
    for (BackgroundSounds::Ready& ready : backgroundSounds.TakeReady()) {
        // Sounds waiting on the same decode are filled in one mixer call, with the same time and
        // the same shared samples.
        audio.WithMixer([&](Mixer& mixer, double now) {
            for (const int sound : ready.sounds) {
                mixer.Fill(sound, ready.device, now);
            }
            return 0;
        });
        for (const int buffer : ready.buffers) {
            samples.Fill(buffer, ready.pcm);
        }
    }
}
