#pragma once
// Decoded sound files, shared: two loads of one path (a preview played and analysed, a sound
// loaded twice) decode it once and hold one copy. An entry lives as long as someone holds it.
#include "platform/OggFile.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class PcmCache {
public:
    // The file's PCM at its own rate; null when it is missing or not Ogg Vorbis.
    std::shared_ptr<const OggPcm> Decoded(const std::string& path);
    // The same sound as interleaved stereo float at `rate` (the device format); null on failure.
    std::shared_ptr<const std::vector<float>> ForDevice(const std::string& path, int rate);

    static std::shared_ptr<const std::vector<float>> Convert(const OggPcm& pcm, int rate);

private:
    std::map<std::string, std::weak_ptr<const OggPcm>> decoded;
    std::map<std::pair<std::string, int>, std::weak_ptr<const std::vector<float>>> converted;
};
