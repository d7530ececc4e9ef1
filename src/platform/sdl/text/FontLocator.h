#pragma once
// Finds a font that can draw Japanese, IPA Gothic first, wherever fontconfig knows it to be.
#include <string>

class FontLocator {
public:
    // Path of the font file; empty when no installed font covers kana and kanji.
    static std::string FindJapaneseFont();
};
