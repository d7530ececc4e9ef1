#pragma once
// Our own mixer. Every sound is 16-bit PCM already at the device rate and interleaved stereo; one
// sound plays on up to three voices at once. Mix runs on the audio thread, the
// rest on the game thread; the owner (AudioOutput) keeps the two apart. Times are seconds of one
// monotonic clock.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Mixer {
public:
    static constexpr int MaxVoices = 3;

    // latencyFrames: how long a mixed frame waits in the device before it is heard.
    Mixer(int rate, int latencyFrames);

    int Rate() const { return rate; }
    // Handle of a new sound, or -1 for an empty one; `voices` is clamped to 1..MaxVoices.
    int Add(std::shared_ptr<const std::vector<std::int16_t>> pcm, int voices);
    // A sound known only by its length in frames: it keeps time, loops and ends like any other but
    // adds nothing to the mix. For a backend that never listens and need not decode.
    int AddUnheard(std::int64_t frames, int voices);
    // A sound still being decoded: it takes every call, and counts as playing from the moment it is
    // started, but is heard from its beginning only once Fill gives it its samples.
    int AddPending(int voices);
    // The samples of a pending sound, started at once when it was asked to play; null or empty
    // samples (a file that did not decode) remove the sound, as a failed load would have.
    void Fill(int sound, std::shared_ptr<const std::vector<std::int16_t>> pcm, double now);
    int Start(int sound, int playType, int fromTop, double now);
    int Halt(int sound, double now);
    int IsPlaying(int sound) const;
    int SetVolume(int sound, int volume);
    // What the listener hears now, in ms of the sound; 0 before the first play, -1 for a bad handle.
    int PositionMs(int sound, double now);
    int Delete(int sound);
    void Clear();

    // Overwrites out[0 .. 2 * frames) with the playing voices; `now` is when the device asked.
    void Mix(float* out, int frames, double now);
    // Moves every voice on by `frames` as Mix does, without producing a sample, for a clock that
    // takes them at exactly the nominal rate: requests may be of any size.
    void Advance(int frames, double now);

    // 255 is full level, 0 and below silent; equal volume steps are equal steps in decibels.
    static float GainOf(int volume);

private:
    struct Voice {
        bool active = false;
        bool loop = false;
        bool mixed = false;
        std::int64_t position = 0; // frames mixed, counted on through every loop
        std::int64_t positionAtMix = 0;
        double mixTime = 0;
        std::uint64_t serial = 0; // start order: a fourth start takes over the oldest voice
    };

    struct Sound {
        std::shared_ptr<const std::vector<std::int16_t>> pcm; // null for an unheard sound
        std::int64_t length = 0;                              // frames
        int voiceLimit = 1;
        float gain = 1;
        float appliedGain = 1;
        std::array<Voice, MaxVoices> voices;
        int current = -1; // the voice whose position is reported; -1 before the first play
        bool halted = false;
        std::int64_t haltedAt = 0;
        std::int64_t reported = 0; // the current voice's position never goes back
        bool pending = false;      // no samples yet
        int pendingPlayType = 0;   // how a pending sound was asked to play; 0 not asked
    };

    Sound* Find(int sound);
    const Sound* Find(int sound) const;
    std::int64_t Heard(const Voice& voice, double now) const;
    std::int64_t CurrentFrame(Sound& sound, double now);
    int Insert(Sound sound, int voices);
    void Run(float* out, int frames, double now); // out null: positions only
    static void MixVoice(Sound& sound, Voice& voice, float* out, int frames);

    int rate;
    int latencyFrames;
    double pace;            // frames per second the device really takes
    double lastMixTime = 0; // when Mix was called last
    int nextHandle = 1;
    std::uint64_t nextSerial = 1;
    std::map<int, Sound> sounds;
};
