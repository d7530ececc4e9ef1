#pragma once
// The orders of the music select wheel. Scan is the order the song folders are read in.
enum class SongSort : int { Scan, Title, Composer, Level, Bpm, Clear, Pack, Recent };
constexpr int SongSortCount = 8;

// The order after `sort` when the player cycles through them; Recent goes back to Scan.
inline SongSort NextSongSort(SongSort sort) {
    return static_cast<SongSort>((static_cast<int>(sort) + 1) % SongSortCount);
}
