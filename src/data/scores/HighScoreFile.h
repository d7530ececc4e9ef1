#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The best result of one song at one difficulty: "dat/point/<title>_E.sco" (also _N, _H, _EX), 12 bytes,
// score, rank and clear mark as little-endian signed 32-bit integers, no header.
struct HighScoreRecord {
    std::int32_t score;
    std::int32_t rank;      // imgResult cell
    std::int32_t clearMark; // 0 nothing, 1 full combo, 2 perfect
};
constexpr std::size_t HighScoreRecordSize = 12;

// "" for a difficulty outside 0..3 or a title that cannot name a file.
std::string HighScorePath(const char* title, int difficulty);
// A record from the bytes of a file; none when there are fewer than 12 (bytes after 12 are ignored).
std::optional<HighScoreRecord> DecodeHighScore(const unsigned char* bytes, std::size_t size);
void EncodeHighScore(const HighScoreRecord& record, unsigned char bytes[HighScoreRecordSize]);
// None when the file is missing, unreadable or short; something that is not a small regular file is
// not read (one line on stderr names it).
std::optional<HighScoreRecord> ReadHighScore(const std::string& path);
// Replaces the record atomically; false (a line on stderr, and the reason in `problem` when given)
// when it could not be written.
bool WriteHighScore(const char* title, int difficulty, int score, int rank, int clearMark,
                    std::string* problem = nullptr);
// Removes the temporary files an interrupted save left in dat/point.
void RemoveStaleHighScoreFiles();
