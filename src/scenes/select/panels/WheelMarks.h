#pragma once
// What a wheel item tells at a glance (with EXTRAS): the best clear of the chosen difficulty (rank
// and full combo or perfect), a favourite's star and, in pack order, the pack's name over its first
// song.
class Data;
class SongOrder;

class WheelMarks {
public:
    static constexpr int ThumbWidth = 160; // the size of a song's thumbnail at scale 1
    static constexpr int ThumbHeight = 120;

    static void Draw(const Data& data, const SongOrder& wheel, int song, int difficulty, double centreX,
                     double centreY, double scale, int alpha);
};
