#pragma once
// One line of typed UTF-8 text with a byte limit: what the select screen's finder and the options
// screen's text rows take from the keyboard.
#include <cstddef>
#include <string>

class TypedLine {
public:
    explicit TypedLine(std::size_t maxBytes) : maxBytes(maxBytes) {}

    const std::string& Text() const { return text; }
    void Set(const std::string& value) { text = value.substr(0, maxBytes); }
    void Clear() { text.clear(); }
    // Adds typed text as far as it fits, never half a character; false when nothing was added.
    bool Type(const std::string& typed);
    // Removes the last character; false when there was none.
    bool Erase();

private:
    std::size_t maxBytes;
    std::string text;
};
