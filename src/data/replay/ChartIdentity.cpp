#include "data/replay/ChartIdentity.h"

#include "data/SongPaths.h"
#include "platform/files/DataFiles.h"

#include <cstdio>
#include <nettle/sha2.h>
#include <vector>

std::optional<ChartDigest> ChartIdentity(const SongInfo& song, int difficulty) {
    if (difficulty < 0 || difficulty >= DifficultyCount) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> chart;
    if (!ReadDataFile(SongChartPath(song.title, difficulty), chart)) {
        return std::nullopt;
    }
    // The fields as numbers, so rewriting info.txt without changing them keeps its replays.
    char fields[64];
    const int length = std::snprintf(fields, sizeof fields, "\noffset:%d\nlength:%.17g\n", song.offsetFrames,
                                     song.lengthSeconds);
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, chart.size(), chart.data());
    sha256_update(&context, static_cast<std::size_t>(length), reinterpret_cast<const std::uint8_t*>(fields));
    ChartDigest digest{};
    sha256_digest(&context, digest.size(), digest.data());
    return digest;
}
