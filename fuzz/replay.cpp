// Replay reader: any bytes end in a status without a crash or a large allocation, and a replay read
// is written back to bytes that read as the same replay. The bytes are tried twice: as a whole file,
// and as the body of a file with a sound prefix and compression, so the body's reader is reached too.
#include "FuzzFile.h"
#include "data/replay/ReplayStore.h"

#include <cstdlib>
#include <zlib.h>

namespace {

void Check(ReplayStatus status, const Replay& replay, const std::string& problem) {
    if ((status == ReplayStatus::Read) != problem.empty()) {
        std::abort();
    }
    if (status != ReplayStatus::Read) {
        return;
    }
    const std::vector<std::uint8_t> bytes = EncodeReplay(replay);
    Replay again;
    std::string why;
    if (DecodeReplay(bytes.data(), bytes.size(), again, why) != ReplayStatus::Read ||
        again.frames != replay.frames || again.presses != replay.presses ||
        again.judgements != replay.judgements || !(again.header.result == replay.header.result) ||
        again.header.title != replay.header.title) {
        std::abort();
    }
}

std::vector<std::uint8_t> AsBody(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file = {'Z', 'L', 'V', 'R', 1, 0};
    for (int i = 0; i < 4; ++i) {
        file.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    }
    uLongf packed = compressBound(static_cast<uLong>(size));
    file.resize(file.size() + packed);
    compress(file.data() + 10, &packed, data, static_cast<uLong>(size));
    file.resize(10 + packed);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("play.zrp", data, size);
    Replay replay;
    std::string problem;
    Check(ReadReplayFile(path, replay, problem), replay, problem);

    const std::vector<std::uint8_t> file = AsBody(data, size);
    problem.clear();
    Check(DecodeReplay(file.data(), file.size(), replay, problem), replay, problem);
    return 0;
}
