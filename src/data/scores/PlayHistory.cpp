/*
 * Keeps the titles as a list, newest first, which is what the file holds, and a map from title to
 * place, which answers lookups without a search. Whatever changes the list must call Index
 * afterwards, or the map gives old places.
 */
#include "data/scores/PlayHistory.h"

#include "data/scores/TitleListFile.h"

#include <algorithm>

void PlayHistory::Load() {
    titles = ReadTitleList(FilePath);
    if (titles.size() > MaxTitles) {
        titles.resize(MaxTitles);
    }
    Index();
}

bool PlayHistory::Record(const char* title, std::string& problem) {
    const auto old = std::find(titles.begin(), titles.end(), title);
    if (old != titles.end()) {
        titles.erase(old);
    }
    titles.insert(titles.begin(), title);
    if (titles.size() > MaxTitles) {
        titles.pop_back();
    }
    Index();
    return WriteTitleList(FilePath, titles, problem);
}

int PlayHistory::Recency(const char* title) const {
    const auto found = recency.find(title);
    return found == recency.end() ? -1 : found->second;
}

void PlayHistory::Index() {
    recency.clear();
    // A title written twice by hand counts where it first stands.
    for (std::size_t i = titles.size(); i-- > 0;) {
        recency[titles[i]] = static_cast<int>(i);
    }
}
