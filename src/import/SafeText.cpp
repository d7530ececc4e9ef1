/*
 * Cleans text from other games byte by byte while keeping valid UTF-8 characters whole.
 * SequenceLength is the base of it all: it tells how many bytes the character at a position takes,
 * or 0 for a broken one, and both public functions step by its answer. CodePoint expects a
 * position that SequenceLength has accepted.
 */
#include "import/SafeText.h"

namespace {
// The length of the valid UTF-8 sequence at `i`, 0 if there is none.
std::size_t SequenceLength(const std::string& text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned min = 0;
    if (byte < 0x80) {
        return 1;
    } else if ((byte & 0xE0) == 0xC0) {
        length = 2;
        // The smallest code that needs this length. C0 AF would decode to 0x2F, a '/', in two
        // bytes; being below 0x80 it is refused, so no separator gets through in a longer form.
        min = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
        length = 3;
        min = 0x800;
    } else if ((byte & 0xF8) == 0xF0) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    // Keeps the payload bits of the first byte: for E2 82 AC the mask is 0x0F, leaving 2, and the
    // next bytes make it 0x20AC.
    unsigned code = byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < min || code > 0x10FFFF || surrogate ? 0 : length;
}

// The code point of the valid sequence of `length` bytes at `i`.
unsigned CodePoint(const std::string& text, std::size_t i, std::size_t length) {
    unsigned code = static_cast<unsigned char>(text[i]) & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    return code;
}

// A byte order mark or a bidirectional control: drawn as nothing, or reordering what follows.
bool Invisible(unsigned code) {
    return code == 0xFEFF || code == 0x200E || code == 0x200F || code == 0x061C ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
} // namespace

std::string CutUtf8(const std::string& text, std::size_t limit) {
    std::size_t end = 0;
    while (end < text.size()) {
        // A broken byte counts as one, so the loop always moves on.
        const std::size_t length = std::max<std::size_t>(SequenceLength(text, end), 1);
        if (end + length > limit) {
            break;
        }
        end += length;
    }
    return text.substr(0, end);
}

std::string SafeText(const std::string& text, std::size_t limit) {
    std::string clean;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i);
        const auto byte = static_cast<unsigned char>(text[i]);
        if (length == 0) {
            clean += '?';
            ++i;
            continue;
        }
        if (length == 1) {
            if (byte == ':' && i + 1 < text.size() && text[i + 1] == ' ' && !clean.empty() &&
                clean.back() != ' ') {
                clean += " -"; // "Night Drive: Reprise" reads "Night Drive - Reprise"
            } else if (byte == '/' || byte == '\\' || byte == ':' || byte == ';') {
                clean += '-';
            } else if (byte == '\t') {
                clean += ' ';
            } else if (byte >= 0x20 && byte != 0x7F) {
                clean += static_cast<char>(byte);
            }
        } else if (!Invisible(CodePoint(text, i, length))) {
            clean.append(text, i, length);
        }
        i += length;
    }
    // Trimmed before the cut, so that leading spaces do not use up the limit, and again after it,
    // since "Night Drive" cut to 6 bytes ends in a space.
    clean = Trimmed(CutUtf8(Trimmed(clean), limit));
    // "." and ".." would mean a folder itself or its parent. This comes after the cut, which can
    // leave nothing but dots.
    if (!clean.empty() && clean.find_first_not_of('.') == std::string::npos) {
        clean.assign(clean.size(), '_');
    }
    return clean;
}
