#include "import/media/VorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdlib>

namespace {
constexpr float Quality = 0.5f; // about 160 kbit/s for stereo at 44.1 kHz: transparent for music
constexpr int StreamSerial = 0x5A454C49;
constexpr long BlockFrames = 4096;
constexpr double FadeSeconds = 0.5;

void Append(std::string& bytes, const ogg_page& page) {
    bytes.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    bytes.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}
} // namespace

bool EncodeVorbis(const VorbisSettings& settings, long frames, const StereoSource& source,
                  std::string& bytes) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, settings.rate, settings.quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", settings.encoder);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, settings.serial);

    ogg_packet header;
    ogg_packet commentPacket;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    bytes.clear();
    while (ogg_stream_flush(&stream, &page) != 0) {
        Append(bytes, page);
    }

    long position = 0;
    bool ended = false;
    while (!ended) {
        const long count = std::min(BlockFrames, frames - position);
        if (count <= 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            source(position, count, buffer[0], buffer[1]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            position += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (!ended && ogg_stream_pageout(&stream, &page) != 0) {
                    Append(bytes, page);
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

bool EncodeVorbis(const Pcm& pcm, std::string& bytes) {
    const VorbisSettings settings{pcm.rate, Quality, StreamSerial, "zelvonia importer"};
    const auto frames = static_cast<long>(pcm.samples.size() / 2);
    return EncodeVorbis(
        settings, frames,
        [&pcm](long first, long count, float* left, float* right) {
            const float* from = pcm.samples.data() + first * 2;
            for (long i = 0; i < count; ++i) {
                left[i] = from[i * 2];
                right[i] = from[i * 2 + 1];
            }
        },
        bytes);
}

Pcm PreviewOf(const Pcm& music, double start, double length) {
    const long long total = static_cast<long long>(music.samples.size() / 2);
    const long long count = std::min(total, static_cast<long long>(length * music.rate));
    const long long first = std::clamp(static_cast<long long>(start * music.rate), 0LL, total - count);
    Pcm preview;
    preview.rate = music.rate;
    preview.samples.assign(music.samples.begin() + first * 2, music.samples.begin() + (first + count) * 2);
    const long long fade = std::min(count / 2, static_cast<long long>(FadeSeconds * music.rate));
    for (long long i = 0; i < fade; ++i) {
        const float gain = static_cast<float>(i) / static_cast<float>(fade);
        for (const long long frame : {i, count - 1 - i}) {
            preview.samples[static_cast<std::size_t>(frame * 2)] *= gain;
            preview.samples[static_cast<std::size_t>(frame * 2 + 1)] *= gain;
        }
    }
    return preview;
}
