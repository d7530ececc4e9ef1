// Replay reader: any bytes end in a status without a crash or a large allocation, and a replay read
// is written back to bytes that read as the same replay.
#include "FuzzFile.h"
#include "data/replay/ReplayStore.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("play.zrp", data, size);
    Replay replay;
    std::string problem;
    const ReplayStatus status = ReadReplayFile(path, replay, problem);
    if ((status == ReplayStatus::Read) != problem.empty()) {
        std::abort();
    }
    if (status == ReplayStatus::Read) {
        const std::vector<std::uint8_t> bytes = EncodeReplay(replay);
        Replay again;
        if (DecodeReplay(bytes.data(), bytes.size(), again, problem) != ReplayStatus::Read ||
            again.frames != replay.frames || again.presses != replay.presses ||
            again.judgements != replay.judgements || !(again.header.result == replay.header.result)) {
            std::abort();
        }
    }
    return 0;
}
