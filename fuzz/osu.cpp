// .osu reader of the importer: any bytes give a chart within the game's limits, in bounded time.
#include "ImportedSong.h"
#include "import/formats/OsuFile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    OsuBeatmap map = ParseOsuFile(text);
    SourceSong song;
    song.charts.push_back(map.chart);
    AssignOsuSlots(song.charts);
    CheckImportedCharts(song);
    return 0;
}
