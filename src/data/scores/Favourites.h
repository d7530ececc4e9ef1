#pragma once
// The songs the player marked as favourites, by title, kept in dat/favourites.txt. Titles of songs
// that are not in the catalogue now stay in the file, so a song folder moved away and back keeps
// its mark.
#include <string>
#include <unordered_set>

class Favourites {
public:
    static constexpr const char* FilePath = "dat/favourites.txt";

    // Reads the file; a missing file is no favourites.
    void Load();
    bool Contains(const char* title) const { return titles.count(title) != 0; }
    bool Empty() const { return titles.empty(); }
    // Marks or unmarks a song and writes the file at once. False with the reason in `problem` when
    // the file could not be written; the mark is then as it was.
    bool Toggle(const char* title, std::string& problem);

private:
    std::unordered_set<std::string> titles;
};
