#pragma once
// The replay file: "ZLVR", a 16-bit format version (little-endian), the length of the body before
// compression (32 bits), then the body compressed with zlib. The body holds the header's fields and
// the journal as runs of equal updates, so a long play of few changes stays small. Replays come from
// other people: every count is checked against what is left of the body before anything is taken.
#include "data/replay/Replay.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The most a replay may hold: a body of 8 MiB, and updates enough for an hour's song played twice over.
constexpr std::size_t ReplayBodyLimit = 8U << 20;
constexpr std::size_t ReplayFileLimit = 16U << 20;
constexpr std::uint32_t ReplayFrameLimit = 2U * 3600U * 60U + 20000U;

enum class ReplayStatus {
    Read,
    Missing,      // no such file
    Unreadable,   // not a regular file within the size limit
    NotAReplay,   // no "ZLVR" at the start
    OtherVersion, // a version this game does not read
    Truncated,    // the file ends early
    Corrupt,      // the compressed data or a field is damaged
};

std::vector<std::uint8_t> EncodeReplay(const Replay& replay);
// `problem` says what is wrong when the result is not Read; `replay` is then unspecified.
ReplayStatus DecodeReplay(const std::uint8_t* bytes, std::size_t size, Replay& replay, std::string& problem);
