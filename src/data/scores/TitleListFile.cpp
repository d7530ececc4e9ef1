/*
 * Turns a list of titles into a file with one title a line, and back. Both directions hold the
 * whole file in memory, and the lines are plain bytes without any escaping.
 */
#include "data/scores/TitleListFile.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/RegularFile.h"

#include <cstdint>
#include <cstdio>

namespace {
// Room for every title of a very large library (63 bytes and a line break each).
constexpr std::size_t ListFileLimit = 16u << 20;
} // namespace

std::vector<std::string> ReadTitleList(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string problem;
    std::vector<std::string> titles;
    const RegularFileRead read = ReadRegularFile(path, ListFileLimit, bytes, problem);
    if (read == RegularFileRead::Refused) {
        std::fprintf(stderr, "%s: %s; read as empty\n", path.c_str(), problem.c_str());
    }
    // A missing file gives an empty list silently; only a refused one is named on stderr above.
    if (read != RegularFileRead::Read) {
        return titles;
    }
    std::string line;
    for (const std::uint8_t byte : bytes) {
        // Either byte ends a line. In a CR LF pair the second finds the line empty and adds
        // nothing.
        if (byte != '\n' && byte != '\r') {
            line.push_back(static_cast<char>(byte));
        } else if (!line.empty()) {
            titles.push_back(std::move(line));
            // A string that was moved from has no promised content, so it is emptied before the
            // next line.
            line.clear();
        }
    }
    // The last line counts even without a line break after it.
    if (!line.empty()) {
        titles.push_back(std::move(line));
    }
    return titles;
}

// A title must not hold a line break, or it reads back as two; an empty title is lost on reading.
bool WriteTitleList(const std::string& path, const std::vector<std::string>& titles, std::string& problem) {
    std::string bytes;
    for (const std::string& title : titles) {
        bytes += title;
        bytes += '\n';
    }
    return ReplaceFileAtomically(path, bytes, problem);
}

void RemoveStaleTitleListFiles() {
    RemoveStaleTemporaryFiles("dat", ".txt");
}
