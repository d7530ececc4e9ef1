#include "scenes/select/SongFinder.h"

#include "core/text/Utf8.h"

#include <algorithm>
#include <cstring>

namespace {

char Folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The first character of a title, A to Z folded to a to z. Titles are UTF-8 or Shift-JIS bytes:
// a lead byte followed by UTF-8 continuation bytes is read as UTF-8, any other high lead byte of
// Shift-JIS with its second byte.
std::string Initial(const char* title) {
    const auto lead = static_cast<unsigned char>(title[0]);
    if (lead < 0x80) {
        return lead == 0 ? std::string() : std::string(1, Folded(title[0]));
    }
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsUtf8Continuation(static_cast<unsigned char>(title[i]))) {
            length = 1;
            break;
        }
    }
    if (length == 1 && ((lead >= 0x81 && lead <= 0x9F) || lead >= 0xE0) && title[1] != '\0') {
        length = 2;
    }
    return std::string(title, length);
}

bool ContainsFolded(const char* title, const std::string& wanted) {
    const std::size_t titleLength = strnlen(title, sizeof(SongInfo::title));
    if (wanted.size() > titleLength) {
        return false;
    }
    for (std::size_t start = 0; start + wanted.size() <= titleLength; ++start) {
        if (std::equal(wanted.begin(), wanted.end(), title + start,
                       [](char a, char b) { return Folded(a) == Folded(b); })) {
            return true;
        }
    }
    return false;
}

// The nearest song along the wheel from `from` whose key differs from the key of `from`.
template <typename Key> int NextOther(const SongOrder& wheel, int from, int direction, Key key) {
    const auto start = key(from);
    for (int step = 1; step < wheel.Count(); ++step) {
        const int song = wheel.Step(from, direction * step);
        if (key(song) != start) {
            return song;
        }
    }
    return from;
}

} // namespace

void SongFinder::Open(int fromSong) {
    open = true;
    origin = fromSong;
    line.Clear();
}

int SongFinder::Find(const std::vector<SongInfo>& songs, const std::vector<std::string>& packs,
                     const SongOrder& wheel) const {
    const std::string& text = line.Text();
    if (text.empty()) {
        return -1;
    }
    for (const int song : wheel.Songs()) {
        const SongInfo& info = songs[song];
        const char* pack = static_cast<std::size_t>(song) < packs.size() ? packs[song].c_str() : "";
        for (const char* field : {info.title, info.composer, info.extraText, pack}) {
            if (ContainsFolded(field, text)) {
                return song;
            }
        }
    }
    return -1;
}

int SongFinder::NextInitial(const std::vector<SongInfo>& songs, const SongOrder& wheel, int from,
                            int direction) {
    return NextOther(wheel, from, direction, [&songs](int song) { return Initial(songs[song].title); });
}

int SongFinder::NextPack(const std::vector<std::string>& packs, const SongOrder& wheel, int from,
                         int direction) {
    return NextOther(wheel, from, direction, [&packs](int song) {
        return static_cast<std::size_t>(song) < packs.size() ? packs[song] : std::string();
    });
}
