/*
 * Checks and decodes Ogg Vorbis streams, with vorbisfile reading through a cursor over the
 * caller's bytes instead of a file. Probing and decoding both go through VorbisReader::Info, which
 * holds the stream's claims against the limits before room for samples is taken. DecodeOgg then
 * also counts what really comes out, since a claimed length can be wrong. The bytes are borrowed
 * and must outlive the reader.
 */
#include "platform/audio/OggFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace {

// `position` stays within 0 and the size of `bytes`; ReadMemory's unsigned subtraction depends on
// it.
struct MemoryStream {
    const std::vector<std::uint8_t>* bytes;
    std::size_t position;
};

// Works like fread and hands out whole items only: with 10 bytes left, a request for 5 items of 4
// bytes gets 2 items and moves on by 8.
std::size_t ReadMemory(void* destination, std::size_t size, std::size_t count, void* source) {
    auto* stream = static_cast<MemoryStream*>(source);
    if (size == 0) {
        return 0;
    }
    const std::size_t available = stream->bytes->size() - stream->position;
    const std::size_t items = std::min(count, available / size);
    if (items > 0) {
        std::memcpy(destination, stream->bytes->data() + stream->position, items * size);
        stream->position += items * size;
    }
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* stream = static_cast<MemoryStream*>(source);
    const auto size = static_cast<ogg_int64_t>(stream->bytes->size());
    ogg_int64_t target = offset;
    if (whence == SEEK_CUR) {
        target += static_cast<ogg_int64_t>(stream->position);
    } else if (whence == SEEK_END) {
        target += size;
    }
    // The end itself is a valid target, as vorbisfile seeks there to learn the stream's size. A
    // refused seek leaves the position alone.
    if (target < 0 || target > size) {
        return -1;
    }
    stream->position = static_cast<std::size_t>(target);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->position);
}

std::int64_t LongestFrames(long rate) {
    return static_cast<std::int64_t>(rate) * LongestSoundSeconds;
}

// Room taken before decoding: the length a stream claims is not trusted for more than this.
constexpr std::size_t MostReservedSamples = std::size_t{4} * 1024 * 1024;

// Returns false whether or not it prints, so a caller can report and fail in one statement.
bool Refuse(const char* name, const std::string& problem) {
    if (name != nullptr) {
        std::fprintf(stderr, "%s: %s; read as missing\n", name, problem.c_str());
    }
    return false;
}

// An open vorbisfile over a memory buffer, closed when it goes out of scope.
class VorbisReader {
public:
    explicit VorbisReader(const std::vector<std::uint8_t>& bytes) : stream{&bytes, 0} {
        // There is no close callback because the bytes belong to the caller.
        const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
        // `file` keeps a pointer to `stream`, which is why a reader cannot be copied. After a
        // failed open there is nothing for ov_clear to release.
        open = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) == 0;
    }
    ~VorbisReader() {
        if (open) {
            ov_clear(&file);
        }
    }
    VorbisReader(const VorbisReader&) = delete;
    VorbisReader& operator=(const VorbisReader&) = delete;

    // False, with the reason in `problem`, when the stream is unreadable or outside the limits.
    bool Info(OggInfo& info, std::string& problem) {
        if (!open) {
            problem = "is not an Ogg Vorbis stream";
            return false;
        }
        const vorbis_info* vi = ov_info(&file, -1);
        // Here -1 asks for the total over all links of a chained stream; in ov_info it means the
        // current link.
        const ogg_int64_t frames = ov_pcm_total(&file, -1);
        if (vi == nullptr || frames < 0) {
            problem = "is not an Ogg Vorbis stream";
            return false;
        }
        if (vi->rate < LowestSampleRate || vi->rate > HighestSampleRate) {
            problem = "has a sample rate of " + std::to_string(vi->rate) + " Hz, outside " +
                      std::to_string(LowestSampleRate) + ".." + std::to_string(HighestSampleRate);
            return false;
        }
        if (vi->channels < 1 || vi->channels > MostChannels) {
            problem = "has " + std::to_string(vi->channels) + " channels, outside 1.." +
                      std::to_string(MostChannels);
            return false;
        }
        if (frames > LongestFrames(vi->rate)) {
            problem = "claims to last longer than " + std::to_string(LongestSoundSeconds) +
                      " seconds, the longest music the game plays";
            return false;
        }
        // `info` is written only once every check has passed, so a refusal leaves it as it was.
        info.sampleRate = static_cast<int>(vi->rate);
        info.channels = vi->channels;
        info.frames = frames;
        return true;
    }

    // The stream's own rate and channels at `section` (a chained stream may change them).
    bool SameFormat(int section, const OggInfo& info) {
        const vorbis_info* vi = ov_info(&file, section);
        return vi != nullptr && vi->rate == info.sampleRate && vi->channels == info.channels;
    }

    OggVorbis_File* File() { return &file; }

private:
    MemoryStream stream;
    OggVorbis_File file{};
    bool open = false;
};

} // namespace

std::string OggProblem(const std::vector<std::uint8_t>& bytes, OggInfo& info) {
    VorbisReader reader(bytes);
    std::string problem;
    reader.Info(info, problem);
    return problem;
}

bool ProbeOgg(const std::vector<std::uint8_t>& bytes, OggInfo& info, const char* name) {
    const std::string problem = OggProblem(bytes, info);
    return problem.empty() || Refuse(name, problem);
}

// The shorter of the time and the byte limit. For 60 seconds of stereo at 48000 Hz, time decides:
// 2880000 frames against 4194304. With 8 channels at 192000 Hz, bytes decide: 1048576 frames,
// about 5.5 seconds. A channel count of 0 is taken as 1 to avoid dividing by zero.
std::int64_t PartialLoadFrames(const OggInfo& info, int seconds) {
    const std::int64_t frameBytes = std::int64_t{2} * std::max(info.channels, 1);
    return std::min(std::int64_t{seconds} * info.sampleRate, PartialLoadBytes / frameBytes);
}

bool DecodeOgg(const std::vector<std::uint8_t>& bytes, OggPcm& pcm, const char* name, int seconds) {
    // Emptied first and filled only at the very end, so each failure in between leaves it empty.
    pcm = OggPcm{};
    VorbisReader reader(bytes);
    OggInfo info;
    std::string problem;
    if (!reader.Info(info, problem)) {
        return Refuse(name, problem);
    }
    const auto channels = static_cast<std::size_t>(info.channels);
    const std::size_t mostSamples = static_cast<std::size_t>(LongestFrames(info.sampleRate)) * channels;
    const bool partial = seconds > 0;
    // A whole number of frames times the channels, so a partial load is never cut inside a frame.
    const std::size_t keptSamples =
        partial ? static_cast<std::size_t>(PartialLoadFrames(info, seconds)) * channels : mostSamples;
    std::vector<std::int16_t> samples;
    // A partial load is bounded anyway: its room is taken at once, so it never grows by copying.
    samples.reserve(std::min({static_cast<std::size_t>(info.frames) * channels, keptSamples,
                              partial ? keptSamples : MostReservedSamples}));
    // Samples are asked for in the machine's own byte order, so they can be copied into `samples`
    // unchanged.
    constexpr int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
    constexpr int wordBytes = 2;
    constexpr int isSigned = 1;
    char buffer[16384];
    int section = 0;
    while (!partial || samples.size() < keptSamples) {
        const long read =
            ov_read(reader.File(), buffer, sizeof buffer, bigEndian, wordBytes, isSigned, &section);
        if (read == 0) {
            break;
        }
        if (read == OV_HOLE) {
            continue; // a gap in the stream: skip it as players do
        }
        if (read < 0) {
            return Refuse(name, "cannot be decoded");
        }
        // ov_read sets `section` to the link the data came from. Another channel count would break
        // the interleaving, and another rate would play at the wrong speed.
        if (!reader.SameFormat(section, info)) {
            return Refuse(name, "changes its sample rate or channels part way");
        }
        // `read` is in bytes: 4096 bytes are 2048 samples, or 1024 stereo frames.
        std::size_t count = static_cast<std::size_t>(read) / sizeof(std::int16_t);
        if (partial) {
            // The last block of a partial load is trimmed to fit. In a full load `samples` never
            // exceeds `mostSamples`, so the subtraction below cannot wrap.
            count = std::min(count, keptSamples - samples.size());
        } else if (count > mostSamples - samples.size()) {
            return Refuse(name, "lasts longer than " + std::to_string(LongestSoundSeconds) + " seconds");
        }
        const std::size_t start = samples.size();
        samples.resize(start + count);
        std::memcpy(samples.data() + start, buffer, count * sizeof(std::int16_t));
    }
    // The decoded length replaces the claimed one, so `frames` matches the samples held.
    info.frames = static_cast<std::int64_t>(samples.size()) / info.channels;
    pcm.info = info;
    pcm.samples = std::move(samples);
    return true;
}
