#include "platform/audio/OggFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace {

struct MemoryStream {
    const std::vector<std::uint8_t>* bytes;
    std::size_t position;
};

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
    if (target < 0 || target > size) {
        return -1;
    }
    stream->position = static_cast<std::size_t>(target);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->position);
}

// An open vorbisfile over a memory buffer, closed when it goes out of scope.
class VorbisReader {
public:
    explicit VorbisReader(const std::vector<std::uint8_t>& bytes) : stream{&bytes, 0} {
        const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
        open = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) == 0;
    }
    ~VorbisReader() {
        if (open) {
            ov_clear(&file);
        }
    }
    VorbisReader(const VorbisReader&) = delete;
    VorbisReader& operator=(const VorbisReader&) = delete;

    bool Info(OggInfo& info) {
        if (!open) {
            return false;
        }
        const vorbis_info* vi = ov_info(&file, -1);
        const ogg_int64_t frames = ov_pcm_total(&file, -1);
        if (vi == nullptr || vi->channels <= 0 || vi->rate <= 0 || frames < 0) {
            return false;
        }
        info.sampleRate = static_cast<int>(vi->rate);
        info.channels = vi->channels;
        info.frames = frames;
        return true;
    }

    OggVorbis_File* File() { return &file; }

private:
    MemoryStream stream;
    OggVorbis_File file{};
    bool open = false;
};

} // namespace

bool ProbeOgg(const std::vector<std::uint8_t>& bytes, OggInfo& info) {
    VorbisReader reader(bytes);
    return reader.Info(info);
}

bool DecodeOgg(const std::vector<std::uint8_t>& bytes, OggPcm& pcm) {
    pcm = OggPcm{};
    VorbisReader reader(bytes);
    OggInfo info;
    if (!reader.Info(info)) {
        return false;
    }
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    constexpr int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
    constexpr int wordBytes = 2;
    constexpr int isSigned = 1;
    char buffer[16384];
    int section = 0;
    for (;;) {
        const long read =
            ov_read(reader.File(), buffer, sizeof buffer, bigEndian, wordBytes, isSigned, &section);
        if (read == 0) {
            break;
        }
        if (read == OV_HOLE) {
            continue; // a gap in the stream: skip it as players do
        }
        if (read < 0) {
            return false;
        }
        const std::size_t count = static_cast<std::size_t>(read) / sizeof(std::int16_t);
        const std::size_t start = samples.size();
        samples.resize(start + count);
        std::memcpy(samples.data() + start, buffer, count * sizeof(std::int16_t));
    }
    info.frames = static_cast<std::int64_t>(samples.size()) / info.channels;
    pcm.info = info;
    pcm.samples = std::move(samples);
    return true;
}
