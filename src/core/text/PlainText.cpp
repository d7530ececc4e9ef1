#include "core/text/PlainText.h"

namespace {

// Characters that draw nothing yet change what is around them, or are no character at all: C1
// controls, direction overrides and marks, zero-width ones, and the non-characters. A name made
// with them could look like another player's or turn a board's text around.
bool IsHiddenOrNoCharacter(unsigned point) {
    return (point >= 0x80 && point <= 0x9F) || point == 0x061C || point == 0x180E ||
           (point >= 0x200B && point <= 0x200F) || (point >= 0x202A && point <= 0x202E) ||
           (point >= 0x2060 && point <= 0x206F) || point == 0xFEFF || (point >= 0xFFF9 && point <= 0xFFFB) ||
           (point >= 0xFDD0 && point <= 0xFDEF) || (point & 0xFFFE) == 0xFFFE;
}

} // namespace

bool IsPlainText(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int more = 0;
        unsigned point = byte;
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F) {
                return false;
            }
        } else if ((byte & 0xE0) == 0xC0 && byte >= 0xC2) {
            more = 1;
            point = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            more = 2;
            point = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0 && byte <= 0xF4) {
            more = 3;
            point = byte & 0x07;
        } else {
            return false;
        }
        if (text.size() - i <= static_cast<std::size_t>(more)) {
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            point = (point << 6) | (next & 0x3F);
        }
        if ((more == 2 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) ||
            (more == 3 && (point < 0x10000 || point > 0x10FFFF)) || IsHiddenOrNoCharacter(point)) {
            return false;
        }
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}
