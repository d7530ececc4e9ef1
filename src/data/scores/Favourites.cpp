#include "data/scores/Favourites.h"

#include "data/scores/TitleListFile.h"

#include <algorithm>
#include <vector>

void Favourites::Load() {
    const std::vector<std::string> read = ReadTitleList(FilePath);
    titles = std::unordered_set<std::string>(read.begin(), read.end());
}

bool Favourites::Toggle(const char* title, std::string& problem) {
    std::unordered_set<std::string> next = titles;
    if (next.erase(title) == 0) {
        next.insert(title);
    }
    // Sorted, so the file reads the same whatever order the marks were made in.
    std::vector<std::string> lines(next.begin(), next.end());
    std::sort(lines.begin(), lines.end());
    if (!WriteTitleList(FilePath, lines, problem)) {
        return false;
    }
    titles = std::move(next);
    return true;
}
