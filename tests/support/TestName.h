#pragma once
#include <cctype>
#include <string>

// A case description as a test name: letters and digits, words joined by '_'.
inline std::string TestName(const char* description) {
    std::string name;
    for (const char* c = description; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}
