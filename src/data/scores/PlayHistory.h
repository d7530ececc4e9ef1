#pragma once
// Which songs were played last, by title, most recent first, kept in dat/played.txt.
#include <string>
#include <unordered_map>
#include <vector>

class PlayHistory {
public:
    static constexpr const char* FilePath = "dat/played.txt";
    static constexpr std::size_t MaxTitles = 100000; // far more songs than any library plays

    // Reads the file; a missing file is a history without plays.
    void Load();
    // Puts the song first and writes the file; false with the reason in `problem` when the file
    // could not be written (the history then keeps the play for this run only).
    bool Record(const char* title, std::string& problem);
    // 0 for the song played last, 1 for the one before, ...; -1 for a song never played.
    int Recency(const char* title) const;

private:
    void Index();

    std::vector<std::string> titles;
    std::unordered_map<std::string, int> recency;
};
