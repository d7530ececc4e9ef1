/*
 * Matches a wanted file name to a stored one, first exactly, then with case, slashes and a leading
 * "./" evened out.
 */
#include "import/sources/SourceFiles.h"

#include <cctype>

namespace {
std::string Folded(const std::string& name) {
    std::string folded;
    folded.reserve(name.size());
    for (const char c : name) {
        folded += c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Done after the slashes are turned, so ".\BG.PNG" also becomes "bg.png".
    while (folded.rfind("./", 0) == 0) {
        folded.erase(0, 2);
    }
    return folded;
}
} // namespace

std::string SourceFiles::Find(const std::string& wanted) const {
    const std::string key = Folded(wanted);
    if (key.empty()) {
        return "";
    }
    // A full pass for exact matches comes first, so an earlier name differing only in case cannot
    // win.
    for (const std::string& name : Names()) {
        if (name == wanted) {
            return name;
        }
    }
    for (const std::string& name : Names()) {
        if (Folded(name) == key) {
            return name;
        }
    }
    return "";
}
