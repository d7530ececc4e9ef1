#pragma once
// The chosen song's info on the select screen's panel: title, composer, BPM, message and the best
// score of the chosen difficulty.
class Data;
struct SongInfo;

class SongPanel {
public:
    static void DrawInfo(const Data& data, const SongInfo& song, int difficulty, int x, int y);
};
