/*
 * Decodes a name from UTF-8 one code point at a time, lowers each point and encodes it again, so
 * two spellings that differ in case give the same bytes.
 */
#include "FoldedName.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace {

// Unicode's case pairs come with the C.UTF-8 locale; where it is missing only ASCII is folded.
locale_t UnicodeLocale() {
    // Made once and kept for the life of the process; a null result is kept too, so the ASCII
    // fallback then holds for every name.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return locale;
}

void AppendUtf8(std::string& text, char32_t point) {
    if (point < 0x80) {
        text += static_cast<char>(point);
    } else if (point < 0x800) {
        text += static_cast<char>(0xC0 | (point >> 6));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        text += static_cast<char>(0xE0 | (point >> 12));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (point >> 18));
        text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
}

} // namespace

std::string FoldedName(const std::string& name) {
    const locale_t locale = UnicodeLocale();
    std::string folded;
    for (std::size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // The lead byte tells how many bytes follow: 0xC3 gives one, 0xE2 two, 0xF0 three.
        const int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // The mask drops the length bits: for 0xC3 0x89, 0xC3 & 0x1F is 3, and (3 << 6) | 9 makes
        // 0xC9, which lowers to 0xE9.
        char32_t point = more == 0 ? lead : lead & (0x3F >> more);
        // The size check keeps a sequence cut off at the end from reading past the name.
        for (int k = 1; k <= more && i + static_cast<std::size_t>(k) < name.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(name[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        i += static_cast<std::size_t>(more) + 1;
        if (locale != static_cast<locale_t>(nullptr)) {
            point = static_cast<char32_t>(towlower_l(static_cast<wint_t>(point), locale));
        } else if (point >= 'A' && point <= 'Z') {
            point += 'a' - 'A';
        }
        AppendUtf8(folded, point);
    }
    return folded;
}
