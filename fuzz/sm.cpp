// .sm reader of the importer: any bytes give charts within the game's limits, in bounded time.
#include "ImportedSong.h"
#include "import/formats/SmFile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    SourceSong song = ParseSmFile(text, false, "song.sm");
    AssignSmSlots(song);
    CheckImportedCharts(song);
    return 0;
}
