// info.txt reader: any bytes give a record whose texts are terminated and a title check that answers.
#include "data/songs/InfoReader.h"
#include "data/songs/SongTitle.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
void RequireTerminated(const char (&text)[64]) {
    if (std::memchr(text, '\0', sizeof text) == nullptr) {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SongInfo record{};
    InfoReader reader(record);
    for (std::size_t i = 0; i < size && reader.Feed(data[i]); ++i) {
    }
    reader.Feed(0xFF);
    RequireTerminated(record.title);
    RequireTerminated(record.extraText);
    RequireTerminated(record.composer);
    RequireTerminated(record.message);
    const std::string problem = SongTitleProblem(std::string_view(record.title, std::strlen(record.title)),
                                                 reader.TitleHadZeroByte(), "song");
    // An accepted title must be safe in a path.
    if (problem.empty() &&
        (std::strchr(record.title, '/') != nullptr || std::strcmp(record.title, "song") != 0)) {
        std::abort();
    }
    return 0;
}
