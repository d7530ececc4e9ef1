#pragma once
// The keys of a large library on the music select screen: S orders the wheel, M marks a favourite,
// V shows only favourites, PageUp/PageDown jump to another initial or pack; each answer shows in the
// line at the bottom for two seconds.
#include "core/text/GameText.h"

#include <optional>

class Data;
class SongWheel;

class LibraryKeys {
public:
    static constexpr int NoticeFrames = 120; // how long the line that answers a library key shows

    // Where PageUp/PageDown turn the wheel, when one of them went down on this frame.
    struct Jump {
        int target;
        int direction; // 1 down the wheel, -1 up
    };
    static std::optional<Jump> PageJump(const Data& data, const SongWheel& wheel, int song);

    // Answers S, M and V; true when one of them went down. A new order or filter builds the wheel
    // again and moves `song` to where it stands.
    bool Update(Data& data, SongWheel& wheel, int catalogueSize, int difficulty, int& song);

    // One update less of the line at the bottom.
    void Tick();
    bool Showing() const { return noticeFrames > 0; }
    TextId Notice() const { return notice; }

private:
    void ToggleFavourite(Data& data, SongWheel& wheel, int catalogueSize, int difficulty, int& song);
    void ToggleFavouritesOnly(const Data& data, SongWheel& wheel, int catalogueSize, int difficulty,
                              int& song);
    void Show(TextId text);

    int noticeFrames = 0;
    TextId notice = TextId::SortScan;
};
