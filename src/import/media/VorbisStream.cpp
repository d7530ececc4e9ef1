/*
 * Runs libvorbis and libogg as one pipeline: samples become blocks, blocks packets, packets pages,
 * and finished pages are appended to bytes. The constructor writes the header pages; after that
 * each Buffer is filled and confirmed by Wrote, and End comes last. When ok is false, none of
 * these may be called. The string is held by reference, so it must outlive the encoding.
 */
#include "import/media/VorbisStream.h"

namespace {

void Append(std::string& bytes, const ogg_page& page) {
    bytes.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    bytes.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

} // namespace

VorbisStream::VorbisStream(const VorbisSettings& settings, std::string& bytes) : bytes(bytes) {
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, settings.rate, settings.quality) != 0) {
        return;
    }
    ok = true;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", settings.encoder);
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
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
    // Flushing forces the headers out in pages that are not full, so the audio starts on a fresh
    // page as the Vorbis format demands.
    while (ogg_stream_flush(&stream, &page) != 0) {
        Append(bytes, page);
    }
}

VorbisStream::~VorbisStream() {
    if (ok) {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
    }
    // Last, because the dsp state refers to it, and outside the condition, because it is set up
    // even when the settings are refused.
    vorbis_info_clear(&info);
}

float** VorbisStream::Buffer(long count) {
    return vorbis_analysis_buffer(&dsp, static_cast<int>(count));
}

void VorbisStream::Wrote(long count) {
    vorbis_analysis_wrote(&dsp, static_cast<int>(count));
    Drain();
}

void VorbisStream::End() {
    while (!ended) {
        // Zero frames tell libvorbis that the input is over. ended turns true with the page that
        // carries the end mark, so a second End does nothing.
        vorbis_analysis_wrote(&dsp, 0);
        Drain();
    }
}

void VorbisStream::Drain() {
    // A write need not complete a block, nor a packet fill a page, so a call may add no bytes.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
            ogg_stream_packetin(&stream, &packet);
            ogg_page page;
            while (!ended && ogg_stream_pageout(&stream, &page) != 0) {
                Append(bytes, page);
                ended = ogg_page_eos(&page) != 0;
            }
        }
    }
}
