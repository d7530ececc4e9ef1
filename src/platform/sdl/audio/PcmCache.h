#pragma once
// Decoded sound files, shared: two loads of one path (a preview played and analysed, a sound
// loaded twice) decode it once and hold one copy. An entry lives as long as someone holds it.
#include "platform/audio/OggFile.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class PcmCache {
public:
    // The file's PCM at its own rate, all of it or its first `seconds` (DecodeOgg); null when it is
    // missing or not Ogg Vorbis.
    std::shared_ptr<const OggPcm> Decoded(const std::string& path, int seconds = 0);
    // The same sound as interleaved 16-bit stereo at `rate`, what the mixer plays; null on failure. A
    // stereo file already at that rate is shared as it is, without a copy.
    std::shared_ptr<const std::vector<std::int16_t>> ForDevice(const std::string& path, int rate,
                                                               int seconds = 0);

    // The steps of the two above, for a decode made elsewhere (the background loader's worker).
    static std::shared_ptr<const OggPcm> Decode(const std::vector<std::uint8_t>& bytes,
                                                const std::string& path, int seconds);
    static std::shared_ptr<const std::vector<std::int16_t>> ToDevice(std::shared_ptr<const OggPcm> pcm,
                                                                     int rate);
    static std::shared_ptr<const std::vector<std::int16_t>> Convert(const OggPcm& pcm, int rate);

private:
    using Key = std::tuple<std::string, int, int>; // path, rate (0: the file's own), seconds

    std::map<Key, std::weak_ptr<const OggPcm>> decoded;
    std::map<Key, std::weak_ptr<const std::vector<std::int16_t>>> converted;
};
