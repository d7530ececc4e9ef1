/*
 * Mixes 16-bit stereo sounds into a float buffer and works out, from the caller's clock, which
 * frame of a sound the listener hears. Start places a voice in one of the sound's slots; Mix and
 * Advance note the position and time at which a buffer begins, then move the voices on, and Heard
 * reckons from those notes. A pending sound only records how it was asked to play until Fill
 * supplies its samples. Nothing here locks.
 */
#include "platform/audio/Mixer.h"

#include "platform/platform.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double QuietestDecibels = -60.0; // volume 1; anything quieter is off
constexpr float SampleScale = 1.0f / 32768.0f;
constexpr double PaceSmoothing = 32.0; // requests averaged over
constexpr double PaceLimit = 0.1;      // a device is never believed further off its nominal rate

} // namespace

Mixer::Mixer(int rate, int latencyFrames) : rate(rate), latencyFrames(latencyFrames), pace(rate) {}

// Counts frames, not samples: one frame is a left and a right value. The length is read before
// `pcm` is moved from.
int Mixer::Add(std::shared_ptr<const std::vector<std::int16_t>> pcm, int voices) {
    if (!pcm) {
        return -1;
    }
    Sound sound;
    sound.length = static_cast<std::int64_t>(pcm->size() / 2);
    sound.pcm = std::move(pcm);
    return Insert(std::move(sound), voices);
}

int Mixer::AddUnheard(std::int64_t frames, int voices) {
    Sound sound;
    sound.length = frames;
    return Insert(std::move(sound), voices);
}

int Mixer::AddPending(int voices) {
    Sound sound;
    sound.pending = true;
    return Insert(std::move(sound), voices);
}

// Does nothing for a sound deleted or filled in the meantime, so late samples do no harm. Less
// than one stereo frame counts as empty.
void Mixer::Fill(int sound, std::shared_ptr<const std::vector<std::int16_t>> pcm, double now) {
    Sound* s = Find(sound);
    if (!s || !s->pending) {
        return;
    }
    if (!pcm || pcm->size() < 2) {
        Delete(sound);
        return;
    }
    s->length = static_cast<std::int64_t>(pcm->size() / 2);
    s->pcm = std::move(pcm);
    // Must be cleared before Start, which would otherwise only record the request again.
    s->pending = false;
    if (s->pendingPlayType != 0) {
        Start(sound, s->pendingPlayType, 1, now);
    }
}

// An empty sound is refused because positions are taken modulo its length. A pending one may have
// length 0, since it gets no voice before Fill sets the length. Handles count up from 1 and are
// not reused after Delete.
int Mixer::Insert(Sound sound, int voices) {
    if (sound.length <= 0 && !sound.pending) {
        return -1;
    }
    sound.voiceLimit = std::clamp(voices, 1, MaxVoices);
    const int handle = nextHandle++;
    sounds.emplace(handle, std::move(sound));
    return handle;
}

Mixer::Sound* Mixer::Find(int sound) {
    auto it = sounds.find(sound);
    return it == sounds.end() ? nullptr : &it->second;
}

const Mixer::Sound* Mixer::Find(int sound) const {
    auto it = sounds.find(sound);
    return it == sounds.end() ? nullptr : &it->second;
}

// The frame leaving the device at `now`. With a buffer begun at frame 4800, a latency of 960 and
// 0.01 s gone at 48000 frames per second, it is 4800 - 960 + 480 = 4320. Just after a start the
// result can be negative; CurrentFrame hides that. A voice not yet mixed stands at its starting
// frame.
std::int64_t Mixer::Heard(const Voice& voice, double now) const {
    if (!voice.mixed) {
        return voice.position;
    }
    const double since = std::max(0.0, now - voice.mixTime) * pace;
    const std::int64_t heard = voice.positionAtMix - latencyFrames + std::llround(since);
    // Nothing can be heard that has not been mixed yet, however late the next callback is.
    return std::min(heard, voice.position);
}

// Needs a current voice. `reported` counts on through loops, so a looped sound of 1000 frames with
// 2500 reported is at frame 500; a sound played once stops at its length.
std::int64_t Mixer::CurrentFrame(Sound& sound, double now) {
    const Voice& voice = sound.voices[sound.current];
    sound.reported = std::max(sound.reported, Heard(voice, now));
    return voice.loop ? sound.reported % sound.length : std::min(sound.reported, sound.length);
}

int Mixer::Start(int sound, int playType, int fromTop, double now) {
    Sound* s = Find(sound);
    if (!s || (playType != PlayBackground && playType != PlayLoop)) {
        return -1;
    }
    if (s->pending) {
        // A resume keeps the play type already asked for; a start from the top replaces it.
        if (fromTop || s->pendingPlayType == 0) {
            s->pendingPlayType = playType;
        }
        return 0;
    }
    std::int64_t from = 0;
    if (!fromTop) {
        if (IsPlaying(sound) == 1) {
            return 0;
        }
        if (s->current >= 0) {
            from = s->halted ? s->haltedAt : CurrentFrame(*s, now);
        }
        // A sound that has reached its end has nothing to resume, so it begins again.
        if (from >= s->length) {
            from = 0;
        }
    }
    // With no voice sounding there is no level to glide from, so the new voice starts at the set
    // volume.
    if (IsPlaying(sound) == 0) {
        s->appliedGain = s->gain;
    }
    auto limit = s->voices.begin() + s->voiceLimit;
    // Only the first `voiceLimit` slots are used. When all are busy the lowest serial gives way,
    // so with a limit of 1 a restart cuts off the voice before it.
    auto slot = std::find_if(s->voices.begin(), limit, [](const Voice& v) { return !v.active; });
    if (slot == limit) {
        slot = std::min_element(s->voices.begin(), limit,
                                [](const Voice& a, const Voice& b) { return a.serial < b.serial; });
    }
    *slot = Voice{};
    slot->active = true;
    slot->loop = playType == PlayLoop;
    slot->position = from;
    slot->serial = nextSerial++;
    s->current = static_cast<int>(slot - s->voices.begin());
    s->halted = false;
    // Reset along with the voice, or the old voice's higher position would hold the new one's up.
    s->reported = from;
    return 0;
}

int Mixer::Halt(int sound, double now) {
    Sound* s = Find(sound);
    if (!s) {
        return -1;
    }
    s->pendingPlayType = 0;
    // A second Halt keeps the first one's frame, so a later resume is not moved on by the time
    // between them.
    if (s->current >= 0 && !s->halted) {
        s->haltedAt = CurrentFrame(*s, now);
        s->halted = true;
    }
    for (Voice& voice : s->voices) {
        voice.active = false;
    }
    return 0;
}

// A voice goes inactive when its last frame is mixed, which is up to the device latency before
// that frame is heard.
int Mixer::IsPlaying(int sound) const {
    const Sound* s = Find(sound);
    if (!s) {
        return -1;
    }
    if (s->pending) {
        return s->pendingPlayType != 0 ? 1 : 0;
    }
    return std::any_of(s->voices.begin(), s->voices.end(), [](const Voice& v) { return v.active; }) ? 1 : 0;
}

int Mixer::SetVolume(int sound, int volume) {
    Sound* s = Find(sound);
    if (!s) {
        return -1;
    }
    // Only the target changes here; MixVoice glides to it over the next buffer.
    s->gain = GainOf(volume);
    if (IsPlaying(sound) == 0) {
        s->appliedGain = s->gain; // nothing to glide from
    }
    return 0;
}

int Mixer::PositionMs(int sound, double now) {
    Sound* s = Find(sound);
    if (!s) {
        return -1;
    }
    if (s->current < 0) {
        return 0;
    }
    const std::int64_t frame = s->halted ? s->haltedAt : CurrentFrame(*s, now);
    // Rounded down: 22050 frames at a rate of 44100 give 500 ms.
    return static_cast<int>(frame * 1000 / rate);
}

int Mixer::Delete(int sound) {
    return sounds.erase(sound) == 1 ? 0 : -1;
}

void Mixer::Clear() {
    sounds.clear();
}

// Adds the voice to `out`, or only moves its position when `out` or the samples are null.
void Mixer::MixVoice(Sound& sound, Voice& voice, float* out, int frames) {
    const std::int16_t* pcm = out != nullptr && sound.pcm ? sound.pcm->data() : nullptr;
    const float from = sound.appliedGain * SampleScale;
    const float step = (sound.gain - sound.appliedGain) * SampleScale / static_cast<float>(frames);
    std::int64_t offset = voice.position % sound.length;
    int done = 0;
    while (done < frames) {
        // A span ends at the end of the buffer or of the sound, whichever is nearer. For 256
        // frames from offset 900 of a looped 1000-frame sound, the spans are 100 and then 156
        // frames from the start.
        const int span = static_cast<int>(std::min<std::int64_t>(frames - done, sound.length - offset));
        if (pcm != nullptr) {
            const std::int16_t* in = pcm + 2 * offset;
            float* to = out + 2 * done;
            for (int i = 0; i < span; ++i) {
                // The gain glides across the buffer, so per-frame fades do not click.
                const float gain = from + step * static_cast<float>(done + i);
                to[2 * i] += static_cast<float>(in[2 * i]) * gain;
                to[2 * i + 1] += static_cast<float>(in[2 * i + 1]) * gain;
            }
        }
        done += span;
        offset += span;
        voice.position += span;
        if (offset == sound.length) {
            if (!voice.loop) {
                voice.active = false;
                return;
            }
            offset = 0;
        }
    }
}

void Mixer::Mix(float* out, int frames, double now) {
    // Voices add to the buffer, so it must start at silence, and their sum can pass full level, so
    // it is clamped afterwards.
    std::fill(out, out + 2 * frames, 0.0f);
    Run(out, frames, now);
    std::for_each(out, out + 2 * frames, [](float& sample) { sample = std::clamp(sample, -1.0f, 1.0f); });
}

void Mixer::Advance(int frames, double now) {
    Run(nullptr, frames, now);
}

void Mixer::Run(float* out, int frames, double now) {
    // The device's own clock sets the pace at which it takes frames; follow it, slowly, from the
    // intervals between its requests. Without a device the nominal rate is exact.
    if (out != nullptr && lastMixTime > 0 && now > lastMixTime) {
        // 480 frames after 0.0102 s measure about 47059 per second; from a pace of 48000, one such
        // request moves it by 1/32 of the difference, to about 47971. The first request has no
        // interval to measure.
        const double measured = frames / (now - lastMixTime);
        pace = std::clamp(pace + (measured - pace) / PaceSmoothing, rate * (1.0 - PaceLimit),
                          rate * (1.0 + PaceLimit));
    }
    lastMixTime = now;
    for (auto& [handle, sound] : sounds) {
        for (Voice& voice : sound.voices) {
            if (!voice.active) {
                continue;
            }
            // Noted before MixVoice moves `position`, because Heard counts from the start of the
            // buffer.
            voice.mixed = true;
            voice.positionAtMix = voice.position;
            voice.mixTime = now;
            MixVoice(sound, voice, out, frames);
        }
        // Set after the last voice: the voices of a sound share one glide, and setting it earlier
        // would make the later ones jump.
        sound.appliedGain = sound.gain;
    }
}

float Mixer::GainOf(int volume) {
    if (volume <= 0) {
        return 0.0f;
    }
    // Volume 255 gives 0 dB and gain 1, 128 gives -30 dB and about 0.032, and 1 gives -60 dB and
    // 0.001.
    const int level = std::min(volume, FullVolume);
    const double decibels = QuietestDecibels * (FullVolume - level) / (FullVolume - 1);
    return static_cast<float>(std::pow(10.0, decibels / 20.0));
}
