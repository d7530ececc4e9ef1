/*
 * Edits the line at its end in whole UTF-8 characters, within the byte limit.
 */
#include "scenes/TypedLine.h"

#include "core/text/Utf8.h"

#include <algorithm>

bool TypedLine::Type(const std::string& typed) {
    std::size_t fits = std::min(typed.size(), maxBytes - std::min(maxBytes, text.size()));
    // Backs up to a character's first byte: with 2 bytes free, a 3-byte character adds nothing.
    while (fits > 0 && fits < typed.size() && IsUtf8Continuation(static_cast<unsigned char>(typed[fits]))) {
        --fits;
    }
    text.append(typed, 0, fits);
    return fits > 0;
}

bool TypedLine::Erase() {
    if (text.empty()) {
        return false;
    }
    while (text.size() > 1 && IsUtf8Continuation(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    text.pop_back();
    return true;
}
