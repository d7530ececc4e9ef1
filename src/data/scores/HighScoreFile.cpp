/*
 * Turns one best result into bytes and back, and keeps each in a file of its own per song and
 * difficulty. A write checks the path, makes the folder, encodes the record and swaps the file in
 * as a whole; a read takes a finished path, loads the file within a size limit and decodes it.
 * Nothing is held in memory between calls, so what a reader gets is what the disk holds.
 */
#include "data/scores/HighScoreFile.h"

#include "data/songs/SongInfo.h"
#include "data/songs/SongTitle.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/RegularFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {
constexpr const char* PointFolder = "dat/point";
constexpr const char* Suffixes[DifficultyCount] = {"_E.sco", "_N.sco", "_H.sco", "_EX.sco"};
constexpr const char* RecordSuffix = ".sco";
// A record is 12 bytes; a file far larger is not one of ours and is not read into memory.
constexpr std::size_t RecordFileLimit = 4096;
constexpr int BitsPerByte = 8;
constexpr std::size_t FieldSize = 4;

// Gathers the bytes lowest first in an unsigned value, so the result does not depend on the
// machine's byte order and no shift reaches a sign bit. The bytes 2C 01 00 00 give 44 + 1 * 256 =
// 300, and four FF bytes give -1.
std::int32_t DecodeField(const unsigned char* bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < FieldSize; ++i) {
        value |= static_cast<std::uint32_t>(bytes[i]) << (BitsPerByte * i);
    }
    return static_cast<std::int32_t>(value);
}

// Shifts an unsigned copy, so a negative field splits into the same bytes on every machine; the
// cast keeps the low eight bits of each shift.
void EncodeField(std::int32_t field, unsigned char* bytes) {
    const auto value = static_cast<std::uint32_t>(field);
    for (std::size_t i = 0; i < FieldSize; ++i) {
        bytes[i] = static_cast<unsigned char>(value >> (BitsPerByte * i));
    }
}

// The result is false in every case, so a caller can report and return in one statement.
bool Fail(const std::string& why, std::string* problem) {
    std::fprintf(stderr, "high score not saved: %s\n", why.c_str());
    if (problem != nullptr) {
        *problem = why;
    }
    return false;
}
} // namespace

std::string HighScorePath(const char* title, int difficulty) {
    // Titles are checked when the catalogue is read; this keeps any other caller inside dat/point too.
    if (difficulty < 0 || difficulty >= DifficultyCount || !SongTitleProblem(title, false, title).empty()) {
        return "";
    }
    return std::string(PointFolder) + "/" + title + Suffixes[difficulty];
}

std::optional<HighScoreRecord> DecodeHighScore(const unsigned char* bytes, std::size_t size) {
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
    std::vector<std::uint8_t> bytes;
    std::string problem;
    switch (ReadRegularFile(path, RecordFileLimit, bytes, problem)) {
    case RegularFileRead::Read:
        // A regular file can still be too short, which the decoder turns into no record.
        return DecodeHighScore(bytes.data(), bytes.size());
    case RegularFileRead::Refused:
        std::fprintf(stderr, "%s: %s; read as no record\n", path.c_str(), problem.c_str());
        return std::nullopt;
    // Ends without a line on stderr, unlike a refused file.
    default:
        return std::nullopt;
    }
}

bool WriteHighScore(const char* title, int difficulty, int score, int rank, int clearMark,
                    std::string* problem) {
    const std::string path = HighScorePath(title, difficulty);
    if (path.empty()) {
        return Fail(std::string(title) + ": no such difficulty, or the title cannot name a file", problem);
    }
    std::error_code error;
    // Has to come before the write, which needs the folder to be there. A folder that already
    // exists is no error, and the error code form reports a failure without throwing.
    std::filesystem::create_directories(PointFolder, error);
    if (error) {
        return Fail(std::string(PointFolder) + ": " + error.message(), problem);
    }
    // The old record stays until the new one is complete on disk: a crash or a full disk never
    // leaves a torn or empty file.
    unsigned char bytes[HighScoreRecordSize];
    EncodeHighScore({score, rank, clearMark}, bytes);
    std::string why;
    if (!ReplaceFileAtomically(
            path, std::string_view(reinterpret_cast<const char*>(bytes), HighScoreRecordSize), why)) {
        return Fail(why, problem);
    }
    return true;
}

void RemoveStaleHighScoreFiles() {
    RemoveStaleTemporaryFiles(PointFolder, RecordSuffix);
}
