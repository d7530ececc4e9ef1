/*
 * Hashes a chart's raw bytes, then its offset and length as text, in one SHA-256 pass, so a change
 * to any of them gives another digest.
 */
#include "data/replay/ChartDigest.h"

#include <cstdio>
#include <nettle/sha2.h>

ChartDigest DigestOfChart(const std::uint8_t* chart, std::size_t size, std::int32_t offsetFrames,
                          double lengthSeconds) {
    // The fields as numbers, so rewriting info.txt without changing them keeps its replays.
    char fields[64];
    // Seventeen significant digits tell any two different doubles apart.
    const int length =
        std::snprintf(fields, sizeof fields, "\noffset:%d\nlength:%.17g\n", offsetFrames, lengthSeconds);
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, size, chart);
    sha256_update(&context, static_cast<std::size_t>(length), reinterpret_cast<const std::uint8_t*>(fields));
    ChartDigest digest{};
    sha256_digest(&context, digest.size(), digest.data());
    return digest;
}
