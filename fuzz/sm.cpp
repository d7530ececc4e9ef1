// .sm reader of the importer: any bytes give charts within the game's limits, in bounded time.
#include "ImportedSong.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzSmFile(data, size, false);
}
