#pragma once
// The digest that names a chart: its file and the song fields that move its notes. The game and the
// score server both compute it, so a chart uploaded to the server is known by the same name.
#include "data/replay/Replay.h"

#include <cstddef>
#include <cstdint>

ChartDigest DigestOfChart(const std::uint8_t* chart, std::size_t size, std::int32_t offsetFrames,
                          double lengthSeconds);
