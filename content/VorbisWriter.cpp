/*
 * Encodes the whole mix in memory first and opens the output only afterwards, so refused settings
 * throw before an existing file is truncated.
 */
#include "VorbisWriter.h"

#include "import/media/VorbisEncoder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

constexpr int StreamSerial = 0x5A454C56; // "ZELV"

} // namespace

void VorbisWriter::Write(const MixBus& mix, const std::filesystem::path& path) const {
    const std::vector<float>& left = mix.Left();
    const std::vector<float>& right = mix.Right();
    const VorbisSettings settings{Synth::Rate, static_cast<float>(quality), StreamSerial,
                                  "zelvonia content generator"};
    std::string bytes;
    // The encoder asks for blocks by first frame and count. The total comes from the left channel
    // alone, so the right one must be at least as long.
    const bool encoded = EncodeVorbis(
        settings, static_cast<long>(left.size()),
        [&](long first, long count, float* toLeft, float* toRight) {
            std::copy_n(left.begin() + first, count, toLeft);
            std::copy_n(right.begin() + first, count, toRight);
        },
        bytes);
    if (!encoded) {
        throw std::runtime_error("vorbis encoder refused its settings");
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this check covers it too.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}
