/*
 * Generates the pictures and sounds that tests use in place of real game files. Pictures are
 * single-colour PNGs made with SDL; sounds are sine tones encoded with libvorbis, whose packets
 * are gathered into Ogg pages and written to the file. WriteStandInAssets calls both writers for a
 * whole game folder and stops at the first failure, leaving the files written so far.
 */
#include "TestAssets.h"

#include <SDL.h>
#include <SDL_image.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

void MakeParent(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent path, and then there is no folder to create.
    if (!parent.empty()) {
        std::filesystem::create_directories(parent);
    }
}

void WritePages(std::ofstream& out, ogg_stream_state& stream, bool flush) {
    ogg_page page;
    // Without flush, a page comes out only when enough data has gathered; with it, the remainder
    // is forced out as a short page. The page points into the stream's own memory, so it is
    // written before the next call.
    while ((flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) != 0) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
}

} // namespace

bool WriteTestPng(const std::string& path, int width, int height, unsigned color) {
    MakeParent(path);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return false;
    }
    // The colour is read as 0xRRGGBB: 0x3366CC gives red 0x33, green 0x66 and blue 0xCC. Alpha is
    // always 255, so the picture is opaque.
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGBA(surface->format, color >> 16 & 0xFF, color >> 8 & 0xFF, color & 0xFF, 255));
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

bool WriteTestOgg(const std::string& path, int milliseconds, int sampleRate, int channels, double frequency,
                  double amplitude) {
    MakeParent(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    // Fails for a rate or channel count the encoder does not support. Only info exists by then, so
    // nothing else needs clearing.
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, 0.1f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The serial number tells streams in one file apart; there is just one here.
    ogg_stream_init(&stream, 1);

    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // The three headers have to come first and in this order. Flushing them lets the audio begin
    // on a new page, as Vorbis in Ogg requires.
    WritePages(out, stream, true);

    // Rounded down to whole frames: 10 ms at 44100 Hz gives 441.
    const long frames = static_cast<long>(milliseconds) * sampleRate / 1000;
    constexpr long chunk = 1024;
    // The last pass writes nothing, which marks the end of the stream and flushes every block.
    for (long done = 0, count = 1; count > 0; done += count) {
        // The starting count of 1 only lets the loop begin. With 44100 frames there are 43 passes
        // of 1024, one of 68 and a last one of 0.
        count = std::min(chunk, frames - done);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i) {
                // Counted from the start of the sound, not of the chunk, so the sine runs on
                // without a jump between chunks.
                const double phase =
                    2.0 * std::numbers::pi * frequency * static_cast<double>(done + i) / sampleRate;
                const float value = static_cast<float>(amplitude * std::sin(phase));
                // Every channel gets the same value, so left and right match before encoding.
                for (int c = 0; c < channels; ++c) {
                    buffer[c][i] = value;
                }
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        ogg_packet packet;
        // A pass may yield no block or several, since the encoder holds samples back until it has
        // enough to work on.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                WritePages(out, stream, false);
            }
        }
    }
    // Writes what is left in a page that never filled up.
    WritePages(out, stream, true);

    // Cleared from the users to the used: the block refers to dsp and dsp to info, so info goes
    // last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // False if an earlier write to the file failed.
    return static_cast<bool>(out);
}

bool WriteStandInAssets(const std::string& gameFolder) {
    struct Picture {
        const char* name;
        int width;
        int height;
    };
    const Picture pictures[] = {
        {"backTitle", 640, 480}, {"backSelect", 640, 480}, {"backGame", 640, 480},   {"backResult", 640, 480},
        {"blink", 64, 64},       {"blueCircle", 64, 64},   {"centerCircle", 64, 64}, {"hitCircle", 64, 64},
        {"combo", 128, 32},      {"combo2", 128, 32},      {"frame", 160, 120},      {"press", 8, 8},
        {"shade", 640, 480},     {"loading", 256, 64},     {"ready", 256, 64},       {"effect1", 64, 64},
        {"sphere", 32, 32},      {"wave", 64, 64},         {"fonts", 256, 256},      {"note", 640, 640},
        {"judge", 512, 320},     {"judge2", 256, 216},     {"num", 160, 64},         {"num2", 160, 64},
        {"num3", 240, 24},       {"difficulty", 512, 128}, {"loadCircle", 128, 64},  {"fade", 192, 32},
        {"pause", 128, 96},      {"result", 576, 128},     {"meter", 40, 8},
    };
    for (const Picture& picture : pictures) {
        // The colour is left to the default argument, as are the remaining tone settings in the
        // calls below.
        if (!WriteTestPng(gameFolder + "/dat/img/" + picture.name + ".png", picture.width, picture.height)) {
            return false;
        }
    }
    const char* effects[] = {"chi", "select", "cancel", "enter", "full", "piron", "sa", "bcd", "click"};
    for (const char* effect : effects) {
        if (!WriteTestOgg(gameFolder + "/dat/se/" + effect + ".ogg", 500)) {
            return false;
        }
    }
    return WriteTestOgg(gameFolder + "/dat/se/titleBGM.ogg", 3000);
}
