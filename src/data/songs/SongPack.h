#pragma once
// The pack a song came in, kept in pack.txt beside its info.txt: the pack's name on one line.
// Only this game reads it; the catalogue of a game without it never opens the file.
#include <string>

inline constexpr std::size_t PackNameBytes = 63; // as long as any text of info.txt

// The pack of the song in folder `folder`, "" when it has none. Whatever the file holds, the name
// is one line without control bytes, at most PackNameBytes long and never cut inside a character.
std::string ReadSongPack(const std::string& folder);
// The same cleaning, for a name about to be written.
std::string CleanPackName(const std::string& name);
