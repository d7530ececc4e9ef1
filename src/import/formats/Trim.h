#pragma once
// The readers of other games' chart files take their words without the white space around them.
#include <string>

// `text` without leading and trailing spaces, tabs, carriage returns and line feeds.
inline std::string Trim(const std::string& text) {
    const char* space = " \t\r\n";
    const std::size_t first = text.find_first_not_of(space);
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(space) - first + 1);
}
