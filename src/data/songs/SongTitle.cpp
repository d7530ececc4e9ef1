/*
 * Tests a title against one rule after another and returns the text of the first it breaks, so a
 * title with several problems reports one.
 */
#include "data/songs/SongTitle.h"

namespace {
constexpr unsigned char FirstPrintable = 0x20;
constexpr unsigned char Delete = 0x7F;
} // namespace

std::string SongTitleProblem(std::string_view title, bool titleHadZeroByte, std::string_view folder) {
    if (title.empty()) {
        return "the title is empty";
    }
    // Counts bytes, not characters: 46 pass and 47 fail.
    if (title.size() > SongTitleLimit) {
        return "the title is longer than " + std::to_string(SongTitleLimit) + " bytes";
    }
    if (title == "." || title == "..") {
        return "the title \"" + std::string(title) + "\" is not a usable name";
    }
    if (titleHadZeroByte) {
        return "the title contains a zero byte";
    }
    for (const char c : title) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // bytes without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '/' || byte == '\\') {
            return "the title contains '" + std::string(1, c) + "'";
        }
        if (byte < FirstPrintable || byte == Delete) {
            return "the title contains a control byte";
        }
    }
    // Compared byte for byte, so a difference in case alone is refused.
    if (title != folder) {
        return "the title \"" + std::string(title) + "\" differs from the folder name";
    }
    return "";
}
