#pragma once
// The one writer of a song's info.txt, for the importer, the score server's re-judging folder and the
// content generator alike. Header-only because the server and the generator link none of the game.
#include "data/songs/SongInfo.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

// Fixes the length's digits after the point; by default it has the fewest that read back exactly.
inline constexpr int ExactLengthDigits = -1;

// Copies `text` into a SongInfo text field, cut to the bytes the reader keeps (63).
template <std::size_t Size> void SetSongText(char (&field)[Size], std::string_view text) {
    const std::size_t length = text.size() < Size - 1 ? text.size() : Size - 1;
    text.copy(field, length);
    field[length] = '\0';
}

// The eleven fields of `song`, each "Label:value;" on a line of its own. The texts must hold no ':',
// ';' or tab: the reader takes them for labels, field ends and padding.
inline std::string SongInfoText(const SongInfo& song, int lengthDigits = ExactLengthDigits) {
    char length[64];
    if (lengthDigits == ExactLengthDigits) {
        *std::to_chars(length, length + sizeof length - 1, song.lengthSeconds).ptr = '\0';
    } else {
        std::snprintf(length, sizeof length, "%.*f", lengthDigits, song.lengthSeconds);
    }
    std::string text = std::string("Title:") + song.title + ";\nExtra:" + song.extraText +
                       ";\nComposer:" + song.composer + ";\nBPM:" + std::to_string(song.bpm) +
                       ";\nLength:" + length + ";\nOffset:" + std::to_string(song.offsetFrames) + ";\n";
    const char* labels[DifficultyCount] = {"Easy", "Normal", "Hard", "Expert"};
    for (int difficulty = 0; difficulty < DifficultyCount; ++difficulty) {
        text += std::string(labels[difficulty]) + ":" + std::to_string(song.level[difficulty]) + ";\n";
    }
    return text + "Message:" + song.message + ";\n";
}
