#pragma once
// Finding a song in a long catalogue: the one-line finder of the music select screen (typed text
// picks the first song on the wheel whose title, composer, extra text or pack contains it) and the
// jumps to the next or previous title initial or pack.
#include "data/songs/SongInfo.h"
#include "data/songs/SongOrder.h"
#include "scenes/TypedLine.h"

#include <string>
#include <vector>

class SongFinder {
public:
    static constexpr std::size_t MaxTextBytes = 63; // no title is longer

    // Starts with empty text and remembers the song the wheel was on.
    void Open(int fromSong);
    void Close() { open = false; }
    bool IsOpen() const { return open; }
    int Origin() const { return origin; }
    const std::string& Text() const { return line.Text(); }

    // Adds typed UTF-8 text, as far as it fits; false when nothing was added.
    bool Type(const std::string& typed) { return line.Type(typed); }
    // Removes the last character; false when there was none.
    bool Erase() { return line.Erase(); }
    // The first song in wheel order whose title, composer, extra text or pack (`packs`, per song)
    // contains the text, ignoring the case of A to Z; -1 when none does or the text is empty.
    int Find(const std::vector<SongInfo>& songs, const std::vector<std::string>& packs,
             const SongOrder& wheel) const;

    // The nearest song after (direction 1) or before (-1) `from` on the wheel, going round, whose
    // title starts with another character than the title of `from`; `from` when all start alike.
    static int NextInitial(const std::vector<SongInfo>& songs, const SongOrder& wheel, int from,
                           int direction);
    // The same for the nearest song of another pack.
    static int NextPack(const std::vector<std::string>& packs, const SongOrder& wheel, int from,
                        int direction);

private:
    bool open = false;
    int origin = 0;
    TypedLine line{MaxTextBytes};
};
