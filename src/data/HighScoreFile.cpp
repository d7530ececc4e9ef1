/*
 * Stores one fixed-size score record per song and difficulty under dat/point. Writing goes from
 * title and difficulty to a checked path, then to encoded bytes in a temporary file, which is
 * renamed over the old record. Reading takes a ready path and gives no value when the file is
 * missing or too short. Each failure on the way to a saved record prints one line and returns
 * false.
 */
#include "data/HighScoreFile.h"

#include "data/SongInfo.h"
#include "data/SongTitle.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {
constexpr const char* PointFolder = "dat/point";
constexpr const char* Suffixes[DifficultyCount] = {"_E.sco", "_N.sco", "_H.sco", "_EX.sco"};
constexpr const char* TemporaryExtension = ".tmp";
constexpr int BitsPerByte = 8;
constexpr std::size_t FieldSize = 4;

std::int32_t DecodeField(const unsigned char* bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < FieldSize; ++i) {
        // Lowest byte first, whatever the machine's own byte order: 10 27 00 00 (hex) gives
        // 0x2710, or 10000. The byte is widened before the shift so that the top one lands in an
        // unsigned value.
        value |= static_cast<std::uint32_t>(bytes[i]) << (BitsPerByte * i);
    }
    return static_cast<std::int32_t>(value);
}

void EncodeField(std::int32_t field, unsigned char* bytes) {
    // Shifting the unsigned copy keeps the bit pattern of a negative field, so -1 becomes four FF
    // bytes and decodes to -1 again.
    const auto value = static_cast<std::uint32_t>(field);
    for (std::size_t i = 0; i < FieldSize; ++i) {
        bytes[i] = static_cast<unsigned char>(value >> (BitsPerByte * i));
    }
}

// Returns false so that a caller can report and leave in one statement.
bool Fail(const std::string& path, const char* what) {
    std::fprintf(stderr, "high score not saved: %s: %s\n", path.c_str(), what);
    return false;
}
} // namespace

std::string HighScorePath(const char* title, int difficulty) {
    // Titles are checked when the catalogue is read; this keeps any other caller inside dat/point too.
    if (difficulty < 0 || difficulty >= DifficultyCount || !SongTitleProblem(title, false, title).empty()) {
        // The empty path is the refusal; callers must test for it before opening anything.
        return "";
    }
    return std::string(PointFolder) + "/" + title + Suffixes[difficulty];
}

std::optional<HighScoreRecord> DecodeHighScore(const unsigned char* bytes, std::size_t size) {
    // Only a short buffer is refused. Bytes after the first 12 are ignored.
    if (size < HighScoreRecordSize) {
        return std::nullopt;
    }
    return HighScoreRecord{DecodeField(bytes), DecodeField(bytes + FieldSize),
                           DecodeField(bytes + 2 * FieldSize)};
}

void EncodeHighScore(const HighScoreRecord& record, unsigned char bytes[HighScoreRecordSize]) {
    EncodeField(record.score, bytes);
    EncodeField(record.rank, bytes + FieldSize);
    EncodeField(record.clearMark, bytes + 2 * FieldSize);
}

std::optional<HighScoreRecord> ReadHighScore(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char bytes[HighScoreRecordSize];
    if (!file.read(reinterpret_cast<char*>(bytes), HighScoreRecordSize)) {
        return std::nullopt;
    }
    return DecodeHighScore(bytes, HighScoreRecordSize);
}

bool WriteHighScore(const char* title, int difficulty, int score, int rank, int clearMark) {
    const std::string path = HighScorePath(title, difficulty);
    if (path.empty()) {
        // There is no path to name here, so the message carries the title instead.
        return Fail(title, "no such difficulty, or the title cannot name a file");
    }
    std::error_code error;
    // A folder that already exists is no error, so this can run before every save.
    std::filesystem::create_directories(PointFolder, error);
    if (error) {
        return Fail(path, error.message().c_str());
    }
    // The old record stays until the new one is complete on disk: a crash or a full disk never
    // leaves a torn or empty file.
    const std::string temporary = path + TemporaryExtension;
    unsigned char bytes[HighScoreRecordSize];
    EncodeHighScore({score, rank, clearMark}, bytes);
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            return Fail(temporary, "cannot be created");
        }
        file.write(reinterpret_cast<const char*>(bytes), HighScoreRecordSize);
        // Closing writes out what is still buffered, so a full disk may show up only here. The
        // stream is tested after it, and the file is closed before the rename.
        file.close();
        if (!file) {
            std::filesystem::remove(temporary, error);
            return Fail(temporary, "cannot be written");
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // The text is copied first because the remove below reuses the same error object and would
        // overwrite the reason.
        const std::string reason = error.message();
        std::filesystem::remove(temporary, error);
        return Fail(path, reason.c_str());
    }
    return true;
}
