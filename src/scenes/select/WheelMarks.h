#pragma once
// What a wheel item tells at a glance (with EXTRAS): the best clear of the chosen difficulty (rank
// and full combo or perfect), a favourite's star and, in pack order, the pack's name over its first
// song.
class Data;
class SongOrder;

class WheelMarks {
public:
    static void Draw(const Data& data, const SongOrder& wheel, int song, int difficulty, double centreX,
                     double centreY, double scale, int alpha);
};
