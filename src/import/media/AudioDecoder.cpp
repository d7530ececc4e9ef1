/*
 * Decodes a whole music file held in memory and streams it through one MusicResampler to the
 * caller's sink. DecodeMusic picks a decoder by the first bytes; that decoder sets pcm.rate before
 * it appends its first frame, since the length limit depends on it, and reports failure through
 * `problem`. The limit is tested against the header where there is one to ask, and again on the
 * frames really decoded. Frames flow out while decoding is still going on, so a failure can come
 * after the sink has received some.
 */
#include "import/media/AudioDecoder.h"

#include "import/media/MusicResampler.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// A bound for any rate: 1200 seconds at 192000 Hz are 230,400,000 frames.
constexpr std::size_t MaxInputFrames = static_cast<std::size_t>(LongestMusicSeconds * 192000);

// Counts frames at the file's own rate, before resampling: at 48000 Hz the limit is 57,600,000.
// While the rate is still 0 only the fixed bound applies.
bool TooLong(const MusicResampler& pcm) {
    const auto frames = static_cast<std::size_t>(pcm.InputFrames());
    return frames > MaxInputFrames ||
           (pcm.rate > 0 && frames > static_cast<std::size_t>(LongestMusicSeconds * pcm.rate));
}

// Borrows the bytes, which must outlive it. `position` stays within 0 and the size, so the
// subtraction in ReadMemory cannot wrap.
struct MemoryReader {
    const std::string* bytes;
    std::size_t position;
};

std::size_t ReadMemory(void* out, std::size_t size, std::size_t count, void* source) {
    auto* reader = static_cast<MemoryReader*>(source);
    const std::size_t wanted = size * count;
    const std::size_t left = reader->bytes->size() - reader->position;
    const std::size_t taken = std::min(wanted, left);
    std::memcpy(out, reader->bytes->data() + reader->position, taken);
    reader->position += taken;
    return size == 0 ? 0 : taken / size;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* reader = static_cast<MemoryReader*>(source);
    const long long base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? static_cast<long long>(reader->position)
                                                : static_cast<long long>(reader->bytes->size());
    const long long target = base + offset;
    // The end itself is a valid target, as vorbisfile seeks there to learn the length. A refused
    // seek leaves the position as it was.
    if (target < 0 || target > static_cast<long long>(reader->bytes->size())) {
        return -1;
    }
    reader->position = static_cast<std::size_t>(target);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryReader*>(source)->position);
}

// `file` keeps a pointer to `reader`, so the reader must live until ov_clear, which the caller
// owes only after true. There is no close callback because the bytes belong to the caller.
bool OpenOgg(MemoryReader& reader, OggVorbis_File& file) {
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    return ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) == 0;
}

long long ClaimedOggFrames(const std::string& bytes) {
    MemoryReader reader{&bytes, 0};
    OggVorbis_File file;
    if (!OpenOgg(reader, file)) {
        return -1;
    }
    // Negative when the total is unknown, which becomes -1 below. Rate and total are both read
    // before ov_clear frees them.
    const ogg_int64_t claimed = ov_pcm_total(&file, -1);
    const int rate = static_cast<int>(ov_info(&file, -1)->rate);
    ov_clear(&file);
    return claimed < 0 || rate <= 0 ? -1 : MusicResampler::OutputFrames(claimed, rate, MusicRate);
}

bool DecodeOgg(const std::string& bytes, MusicResampler& pcm, std::string& problem) {
    MemoryReader reader{&bytes, 0};
    OggVorbis_File file;
    if (!OpenOgg(reader, file)) {
        problem = "not a readable Ogg Vorbis file";
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    pcm.rate = info->rate;
    // What the stream claims is checked before decoding; what it holds, while decoding.
    if (const ogg_int64_t claimed = ov_pcm_total(&file, -1);
        claimed > static_cast<ogg_int64_t>(LongestMusicSeconds * static_cast<double>(info->rate))) {
        ov_clear(&file);
        problem = "the music is longer than 20 minutes";
        return false;
    }
    bool ok = true;
    int section = 0;
    while (true) {
        float** channels = nullptr;
        // The sample pointers belong to vorbisfile and hold only until the next read, so each
        // block is appended at once.
        const long frames = ov_read_float(&file, &channels, 4096, &section);
        if (frames == 0) {
            break;
        }
        // Two cases meet here. A hole is skipped and reading goes on; any other error, or a
        // chained stream with another rate, ends as damaged, because one resampler run has one
        // input rate.
        if (frames < 0 || ov_info(&file, -1)->rate != pcm.rate) {
            ok = frames == OV_HOLE; // a hole is a glitch in the stream, not its end
            if (!ok) {
                problem = "the Ogg Vorbis stream is damaged";
                break;
            }
            continue;
        }
        const int count = ov_info(&file, -1)->channels;
        for (long i = 0; i < frames; ++i) {
            // Mono goes to both sides; of more channels the first two are used.
            const float frame[2] = {channels[0][i], channels[count > 1 ? 1 : 0][i]};
            pcm.Append(frame, 2);
        }
        if (TooLong(pcm)) {
            problem = "the music is longer than 20 minutes";
            ok = false;
            break;
        }
    }
    ov_clear(&file);
    return ok;
}

bool DecodeMp3(const std::string& bytes, MusicResampler& pcm, std::string& problem) {
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg123_new(nullptr, &error),
                                                                    mpg123_delete);
    if (!handle) {
        problem = "the MP3 decoder cannot start";
        return false;
    }
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clears the default formats so that only 32-bit float remains, at every rate the library
    // knows. The read loop counts on this when it divides `done` by sizeof(float).
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }
    if (mpg123_open_feed(handle.get()) != MPG123_OK ||
        mpg123_feed(handle.get(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) !=
            MPG123_OK) {
        problem = "not a readable MP3 file";
        return false;
    }
    int channels = 0;
    std::vector<float> buffer(8192);
    while (true) {
        std::size_t done = 0;
        const int result = mpg123_read(handle.get(), buffer.data(), buffer.size() * sizeof(float), &done);
        // Arrives before the first samples, so rate and channel count are known when these come.
        // It may come again: a new channel count is taken over, a new rate is refused.
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int encoding = 0;
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            if (pcm.rate != 0 && pcm.rate != rate) {
                problem = "the MP3 file changes its sample rate";
                return false;
            }
            pcm.rate = static_cast<int>(rate);
            continue;
        }
        if (channels > 0) {
            for (std::size_t i = 0; i + channels <= done / sizeof(float); i += channels) {
                pcm.Append(&buffer[i], channels);
            }
        }
        if (TooLong(pcm)) {
            problem = "the music is longer than 20 minutes";
            return false;
        }
        // Tested after the append, since the last read can bring samples along with this result.
        // The whole file was fed at once, so a wish for more input means the end.
        if (result == MPG123_NEED_MORE || result == MPG123_DONE) {
            break;
        }
        if (result != MPG123_OK) {
            problem = "the MP3 stream is damaged";
            return false;
        }
    }
    // Feeding accepts bytes of any kind; a file that is no MP3 may show itself only by giving no
    // frames.
    if (pcm.InputFrames() == 0) {
        problem = "not a readable MP3 file";
        return false;
    }
    return true;
}

// Little-endian, built from the highest byte down: 44 AC 00 00 gives 0xAC44 = 44100. The caller
// makes sure that `size` bytes, at most 4, exist at `at`.
std::uint32_t Le(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// Scales to -1 up to just below 1. 8-bit samples are unsigned around 128, so 0 gives -1 and 128
// gives 0. 24-bit ones are shifted up so their sign bit becomes that of the 32-bit integer:
// 0x800000 turns into 0x80000000, which is -1.
float WavSample(const std::string& bytes, std::size_t at, int bits, bool isFloat) {
    if (isFloat) {
        const std::uint32_t raw = Le(bytes, at, 4);
        float value = 0.0f;
        std::memcpy(&value, &raw, 4);
        return value;
    }
    switch (bits) {
    case 8:
        return (static_cast<float>(static_cast<unsigned char>(bytes[at])) - 128.0f) / 128.0f;
    case 16:
        return static_cast<float>(static_cast<std::int16_t>(Le(bytes, at, 2))) / 32768.0f;
    case 24:
        return static_cast<float>(static_cast<std::int32_t>(Le(bytes, at, 3) << 8)) / 2147483648.0f;
    default:
        return static_cast<float>(static_cast<std::int32_t>(Le(bytes, at, 4))) / 2147483648.0f;
    }
}

bool DecodeWav(const std::string& bytes, MusicResampler& pcm, std::string& problem) {
    constexpr int FormatPcm = 1;
    constexpr int FormatFloat = 3;
    constexpr int FormatExtensible = 0xFFFE;
    int format = 0;
    int channels = 0;
    int bits = 0;
    // Chunks start after "RIFF", the file size and "WAVE".
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = Le(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (id == "fmt " && size >= 16 && body + size <= bytes.size()) {
            format = static_cast<int>(Le(bytes, body, 2));
            channels = static_cast<int>(Le(bytes, body + 2, 2));
            pcm.rate = static_cast<int>(Le(bytes, body + 4, 4));
            bits = static_cast<int>(Le(bytes, body + 14, 2));
            // The extensible form keeps the real format code in the first two bytes of its
            // subformat, at 24 and 25 of the body.
            if (format == FormatExtensible && size >= 26) {
                format = static_cast<int>(Le(bytes, body + 24, 2));
            }
        } else if (id == "data") {
            const bool isFloat = format == FormatFloat && bits == 32;
            // A "data" chunk met before any "fmt " fails here too, with format still 0. Passing
            // means `frame` is large enough for the channels and frameBytes is not 0.
            if ((format != FormatPcm && !isFloat) || channels < 1 || channels > 8 || pcm.rate < 1000 ||
                pcm.rate > 192000 || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
                problem = "a WAV encoding that is not PCM or float";
                return false;
            }
            const std::size_t frameBytes = static_cast<std::size_t>(channels * bits / 8);
            // A size beyond the end of the file is cut to the bytes there are.
            const std::size_t end = std::min(bytes.size(), body + size);
            // The header tells the length: nothing is decoded of music that is too long.
            if ((end - std::min(end, body)) / frameBytes >
                static_cast<std::size_t>(LongestMusicSeconds * pcm.rate)) {
                problem = "the music is longer than 20 minutes";
                return false;
            }
            float frame[8];
            for (std::size_t p = body; p + frameBytes <= end; p += frameBytes) {
                for (int c = 0; c < channels; ++c) {
                    frame[c] = WavSample(bytes, p + static_cast<std::size_t>(c * bits / 8), bits, isFloat);
                }
                pcm.Append(frame, channels);
            }
            if (TooLong(pcm)) {
                problem = "the music is longer than 20 minutes";
                return false;
            }
            return true;
        }
        // Chunks are padded to an even length: one of 5 bytes takes up 6.
        at = body + size + (size & 1);
    }
    problem = "a WAV file without sound data";
    return false;
}

bool StartsWith(const std::string& bytes, const char* magic) {
    return bytes.compare(0, std::strlen(magic), magic) == 0;
}

} // namespace

long long ClaimedMusicFrames(const std::string& bytes) {
    return StartsWith(bytes, "OggS") ? ClaimedOggFrames(bytes) : -1;
}

bool DecodeMusic(const std::string& bytes, const MusicSink& sink, std::string& problem) {
    MusicResampler decoded(MusicRate, sink);
    bool ok = false;
    // Bytes of no known start go to the MP3 decoder, as MP3 files have no single signature. The
    // size test keeps compare(8, ...) from throwing on a short file.
    if (StartsWith(bytes, "OggS")) {
        ok = DecodeOgg(bytes, decoded, problem);
    } else if (StartsWith(bytes, "RIFF") && bytes.size() >= 12 && bytes.compare(8, 4, "WAVE") == 0) {
        ok = DecodeWav(bytes, decoded, problem);
    } else {
        ok = DecodeMp3(bytes, decoded, problem);
    }
    // A decoder can succeed without a frame, for example on an empty "data" chunk.
    if (ok && (decoded.rate <= 0 || decoded.InputFrames() == 0)) {
        problem = "the music holds no sound";
        ok = false;
    }
    if (ok) {
        decoded.Finish();
    }
    return ok;
}
