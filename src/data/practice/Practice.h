#pragma once
// How a practice play changes a song: the rate of music and notes alike, the section played, and the
// modifiers. The default value is the normal play, the only one that keeps records.
#include <array>
#include <cstdint>
#include <string>

struct Practice {
    static constexpr int NormalRate = 100; // rates in %: 50..200 in steps of 5
    static constexpr int LowestRate = 50;
    static constexpr int HighestRate = 200;
    static constexpr int RateStep = 5;

    std::int32_t ratePercent = NormalRate;
    std::int32_t fromMs = 0; // start of the section on the song's own time
    std::int32_t toMs = -1;  // its end; -1: the song's end
    bool loop = false;       // the section starts again when it ends
    bool mirror = false;     // left and right lanes swap
    bool random = false;     // lanes permuted by randomSeed
    std::uint32_t randomSeed = 0;
    bool hidden = false; // notes fade out before the edge
    bool sudden = false; // notes appear late

    double Rate() const { return ratePercent / 100.0; }
    bool HasSection() const { return fromMs > 0 || toMs >= 0; }
    bool HasModifiers() const { return mirror || random || hidden || sudden; }
    bool IsNormal() const { return ratePercent == NormalRate && !HasSection() && !loop && !HasModifiers(); }
    // Where each chart lane goes: MIRROR first, then RANDOM.
    std::array<int, 4> LaneMap() const;
    // "RATE 0.75  1:05.0-1:30.0 LOOP  MIRROR RANDOM:7 HIDDEN SUDDEN", the parts that are on; "" when normal.
    std::string Describe() const;
    // The modifiers alone, "MIRROR HIDDEN"; "" when none.
    std::string ModifierNames() const;
    // A time on the song as the menus show it, "1:05.0".
    static std::string TimeText(std::int32_t ms);
    // A rate as the menus show it, "0.75".
    static std::string RateText(int ratePercent);
    bool operator==(const Practice&) const = default;
};

// Parses "mirror,random:SEED,hidden,sudden" (any order, any subset); false on anything else.
bool ParseModifiers(const std::string& text, Practice& practice);
