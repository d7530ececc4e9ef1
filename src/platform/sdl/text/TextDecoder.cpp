/*
 * Turns text of unknown encoding into UTF-8. Text that passes a strict check comes back unchanged;
 * the rest goes through SDL's iconv under two names of the Shift-JIS family, and when neither
 * converts, each byte outside ASCII becomes a question mark.
 */
#include "platform/sdl/text/TextDecoder.h"

#include <SDL.h>

bool TextDecoder::IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t code = 0;
        // The lowest code that needs this many bytes; a result below it is an overlong form, such
        // as C0 80 for zero, and is refused.
        char32_t smallest = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            smallest = 0x10000;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: E3 81 82 gives 3, then 0xC1, then 0x3042.
            code = (code << 6) | (next & 0x3F);
        }
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        if (code < smallest || code > 0x10FFFF || surrogate) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string TextDecoder::ToUtf8(std::string_view text) {
    if (IsValidUtf8(text)) {
        return std::string(text);
    }
    const std::string bytes(text);
    // The second name is tried only when the first gives null, as when iconv does not know it.
    for (const char* encoding : {"CP932", "SHIFT_JIS"}) {
        // SDL_iconv_string skips bytes it cannot read, so a half-broken title still shows its readable part.
        if (char* converted = SDL_iconv_string("UTF-8", encoding, bytes.c_str(), bytes.size() + 1)) {
            std::string result(converted);
            SDL_free(converted);
            return result;
        }
    }
    std::string ascii = bytes;
    for (char& c : ascii) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            c = '?';
        }
    }
    return ascii;
}
