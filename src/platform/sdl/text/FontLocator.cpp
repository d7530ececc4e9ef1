#include "platform/sdl/text/FontLocator.h"

#include <fontconfig/fontconfig.h>

namespace {

// Hiragana, katakana, a kanji and the full-width colon of the frame-rate text.
constexpr FcChar32 RequiredCharacters[] = {0x3042, 0x30A2, 0x6F22, 0xFF1A};

bool CoversJapanese(FcPattern* font) {
    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch) {
        return false;
    }
    for (FcChar32 character : RequiredCharacters) {
        if (!FcCharSetHasChar(characters, character)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string FontLocator::FindJapaneseFont() {
    if (!FcInit()) {
        return {};
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* candidates = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    std::string path;
    for (int i = 0; candidates != nullptr && i < candidates->nfont && path.empty(); ++i) {
        FcChar8* file = nullptr;
        if (CoversJapanese(candidates->fonts[i]) &&
            FcPatternGetString(candidates->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
            path = reinterpret_cast<const char*>(file);
        }
    }
    if (candidates != nullptr) {
        FcFontSetDestroy(candidates);
    }
    FcPatternDestroy(pattern);
    // The font is looked for once per text renderer; fontconfig's tables need not stay for the run.
    FcFini();
    return path;
}
