/*
 * Looks up and changes single values in INI files, loading the whole file into lines on each call
 * and keeping nothing between calls. Both readers get their text from FindValue; WriteIniString
 * walks the lines with the same header and key parsers, so it changes the entry a read would find.
 * The parsers return views into the lines, which must therefore outlive the results and stay
 * unchanged while these are in use.
 */
#include "platform/files/IniFile.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// The casts are needed because isspace is undefined for negative values, which a plain char above
// 127 can be. The '\r' that ReadLines leaves counts as space and goes too.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') {
        return std::nullopt;
    }
    // The first ']' ends the name and the rest of the line is ignored: "[ Sound ] ; x" gives
    // "Sound".
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return Trim(line.substr(1, close - 1));
}

struct KeyValue {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyValue> ParseKeyValue(std::string_view line) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') {
        return std::nullopt;
    }
    // Only the first '=' splits the line: "a = b=c" gives the key "a" and the value "b=c". A line
    // that begins with '=' has no key and is no entry.
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        return std::nullopt;
    }
    return KeyValue{Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1))};
}

// Lines without their '\n'; a '\r' before it stays part of the line and is trimmed where compared.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::optional<std::string> FindValue(const std::vector<std::string>& lines, std::string_view section,
                                     std::string_view key) {
    bool inSection = false;
    bool sectionSeen = false;
    for (const std::string& line : lines) {
        if (const auto name = SectionName(line)) {
            // The next header after the matching section ends the search, so a later section of
            // the same name is not read.
            if (sectionSeen && inSection) {
                break;
            }
            inSection = EqualsNoCase(*name, section);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (const auto entry = ParseKeyValue(line); entry && EqualsNoCase(entry->key, key)) {
            std::string_view value = entry->value;
            // Removes one pair of matching quotes; a value with different quotes at its ends keeps
            // them. The size test stops a lone quote from serving as both ends.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            return std::string(value);
        }
    }
    return std::nullopt;
}

int ParseIntLikeAtoi(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps a long number from overflowing. The cap is one above
        // INT_MAX, 2147483648, so that INT_MIN can still be reached with a minus sign:
        // "99999999999" gives INT_MAX and "-99999999999" gives INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    value = negative ? -value : value;
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(value < INT_MIN ? INT_MIN : value);
}

} // namespace

int ReadIniInt(const std::string& path, const std::string& section, const std::string& key,
               int defaultValue) {
    const std::vector<std::string> lines = ReadLines(path);
    const std::optional<std::string> value = FindValue(lines, section, key);
    // An empty value counts as missing here, while ReadIniString returns it as an empty string.
    if (!value || value->empty()) {
        return defaultValue;
    }
    return ParseIntLikeAtoi(*value);
}

std::string ReadIniString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& defaultValue) {
    return FindValue(ReadLines(path), section, key).value_or(defaultValue);
}

bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) {
    std::vector<std::string> lines = ReadLines(path);
    // New lines follow the file's own line ending.
    const bool crlf = !lines.empty() && !lines.front().empty() && lines.front().back() == '\r';
    const std::string entry = key + "=" + value + (crlf ? "\r" : "");

    std::optional<std::size_t> sectionLine;
    std::optional<std::size_t> keyLine;
    // Tracks the last line of the section that is not blank, so a new key goes before the blank
    // lines that precede the next header. For "[a]", "x=1", "", "[b]" it ends at 1 and the entry
    // is inserted at index 2.
    std::size_t lastContentInSection = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionName(lines[i])) {
            if (sectionLine) {
                break;
            }
            if (EqualsNoCase(*name, section)) {
                sectionLine = i;
                lastContentInSection = i;
            }
            continue;
        }
        if (!sectionLine) {
            continue;
        }
        if (!Trim(lines[i]).empty()) {
            lastContentInSection = i;
        }
        if (const auto parsed = ParseKeyValue(lines[i]); parsed && EqualsNoCase(parsed->key, key)) {
            keyLine = i;
            break;
        }
    }

    if (keyLine) {
        // The whole line is replaced, so the key takes the caller's spelling and blanks around the
        // '=' are dropped.
        lines[*keyLine] = entry;
    } else if (sectionLine) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastContentInSection) + 1, entry);
    } else {
        lines.push_back("[" + section + "]" + (crlf ? "\r" : ""));
        lines.push_back(entry);
    }

    // The temporary file lies beside the target, so the rename stays in one folder and swaps the
    // file in a single step. The inner block closes the stream before that rename.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            return false;
        }
        for (const std::string& line : lines) {
            file << line << '\n';
        }
        if (!file.flush()) {
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}
