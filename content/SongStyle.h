#pragma once
// What makes one piece of music itself: tempo, key, harmony, groove, sounds and form, plus the
// catalogue facts of a song. Both the song pack and the menu themes are described this way.
#include "Instrument.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class Groove { House, Drive, Breaks, Lounge };

enum class SectionKind { Intro, Verse, Build, Chorus, Break, Outro };

struct Section {
    SectionKind kind;
    int bars;
};

struct SongStyle {
    std::string title;
    std::string extra;
    std::string composer;
    std::string message;
    int bpm = 120;
    int root = 57; // MIDI note of the tonic, bass octave + 12
    bool minor = true;
    std::vector<int> progression; // scale degree of each bar's chord, repeating
    Groove groove = Groove::House;
    Instrument lead;
    Instrument bass;
    std::vector<Section> sections;
    std::uint64_t seed = 1;
    std::array<int, 4> levels{100, 100, 100, 100}; // 100 or more: difficulty not offered
    double tailSeconds = 2.0;                      // ring-out after the last bar
};
