/*
 * Derives the lane order of a practice play, writes its settings as menu text and parses modifier
 * words back into it. The lane order depends only on the mirror and random flags and the seed. The
 * text parts are built from small formatters that the full description joins.
 */
#include "data/practice/Practice.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

// The permutation comes from the standard engine's exact sequence (not a distribution, whose output
// is the library's own), so a seed gives the same lanes on every machine.
std::array<int, 4> Practice::LaneMap() const {
    // Mirror swaps 0 with 1 and 2 with 3; a shuffle then starts from that order.
    std::array<int, 4> lanes = mirror ? std::array<int, 4>{1, 0, 3, 2} : std::array<int, 4>{0, 1, 2, 3};
    if (random) {
        std::mt19937 engine(randomSeed);
        // Each position from the last down swaps with itself or an earlier one, so the result
        // stays a permutation. Changing the direction or the number of draws would change the
        // lanes of every seed.
        for (int i = 3; i > 0; --i) {
            std::swap(lanes[i], lanes[engine() % static_cast<unsigned>(i + 1)]);
        }
    }
    return lanes;
}

std::string Practice::TimeText(std::int32_t ms) {
    char text[32];
    // 65000 ms gives 1 minute and 5.0 seconds; the zero-padded width of four makes that "1:05.0".
    std::snprintf(text, sizeof text, "%d:%04.1f", ms / 60000, (ms % 60000) / 1000.0);
    return text;
}

std::string Practice::RateText(int percent) {
    char text[16];
    // Two padded digits keep 105 as "1.05" rather than "1.5".
    std::snprintf(text, sizeof text, "%d.%02d", percent / 100, percent % 100);
    return text;
}

std::string Practice::ModifierNames() const {
    std::string names;
    const auto add = [&names](const std::string& name) { names += (names.empty() ? "" : " ") + name; };
    if (mirror) {
        add("MIRROR");
    }
    if (random) {
        add("RANDOM:" + std::to_string(randomSeed));
    }
    if (hidden) {
        add("HIDDEN");
    }
    if (sudden) {
        add("SUDDEN");
    }
    return names;
}

std::string Practice::Describe() const {
    if (IsNormal()) {
        return "";
    }
    std::string text = "RATE " + RateText(ratePercent);
    if (HasSection()) {
        text += "  " + TimeText(fromMs) + "-" + (toMs >= 0 ? TimeText(toMs) : std::string("END"));
    }
    if (loop) {
        text += " LOOP";
    }
    if (HasModifiers()) {
        text += "  " + ModifierNames();
    }
    return text;
}

bool ParseModifiers(const std::string& text, Practice& practice) {
    std::istringstream words(text);
    std::string word;
    // Empty text has no words and returns true with nothing changed. Words only switch modifiers
    // on, and those read before a bad word stay set when the result is false.
    while (std::getline(words, word, ',')) {
        if (word == "mirror") {
            practice.mirror = true;
        } else if (word == "hidden") {
            practice.hidden = true;
        } else if (word == "sudden") {
            practice.sudden = true;
        } else if (word.rfind("random:", 0) == 0 && word.size() > 7) {
            char* end = nullptr;
            const unsigned long long seed = std::strtoull(word.c_str() + 7, &end, 10);
            // strtoull accepts a minus sign and wraps the value, so the sign is refused by hand. A
            // number too long for it saturates and fails the 32-bit limit.
            if (*end != '\0' || word[7] == '-' || seed > UINT32_MAX) {
                return false;
            }
            practice.random = true;
            practice.randomSeed = static_cast<std::uint32_t>(seed);
        } else {
            return false;
        }
    }
    return true;
}
