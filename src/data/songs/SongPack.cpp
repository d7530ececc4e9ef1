/*
 * Turns the bytes of a song's pack file into one short printable line, with a missing or
 * unreadable file giving the same empty name as a blank one.
 */
#include "data/songs/SongPack.h"

#include "data/songs/SongPaths.h"
#include "platform/files/DataFiles.h"

#include <cstdint>
#include <vector>

std::string ReadSongPack(const std::string& folder) {
    std::vector<std::uint8_t> bytes;
    if (!ReadDataFile(SongPackPath(folder), bytes)) {
        return "";
    }
    return CleanPackName(std::string(bytes.begin(), bytes.end()));
}

std::string CleanPackName(const std::string& name) {
    std::string clean;
    for (const char c : name) {
        if (c == '\n' || c == '\r') {
            break;
        }
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            clean.push_back(c);
        }
    }
    if (clean.size() > PackNameBytes) {
        std::size_t cut = PackNameBytes;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so a three-byte character at 62
        // to 64 moves the cut from 63 to 62.
        while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        clean.resize(cut);
    }
    // Comes after the cut, which may leave a space at the end; a name of spaces alone becomes
    // empty.
    const std::size_t end = clean.find_last_not_of(' ');
    clean.resize(end == std::string::npos ? 0 : end + 1);
    return clean;
}
