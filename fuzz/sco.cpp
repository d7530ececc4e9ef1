// .sco reader: a file reads as a record exactly when it holds 12 bytes or more, and the record
// encodes back to its first 12 bytes.
#include "FuzzFile.h"
#include "data/scores/HighScoreFile.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("record.sco", data, size);
    const auto fromFile = ReadHighScore(path);
    const auto fromBytes = DecodeHighScore(data, size);
    if (fromFile.has_value() != (size >= HighScoreRecordSize) ||
        fromFile.has_value() != fromBytes.has_value()) {
        std::abort();
    }
    if (fromFile) {
        unsigned char bytes[HighScoreRecordSize];
        EncodeHighScore(*fromFile, bytes);
        if (std::memcmp(bytes, data, HighScoreRecordSize) != 0) {
            std::abort();
        }
    }
    return 0;
}
