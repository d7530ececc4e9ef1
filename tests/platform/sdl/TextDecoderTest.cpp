#include "platform/sdl/text/TextDecoder.h"

#include <gtest/gtest.h>

TEST(TextDecoderTest, Utf8PassesUnchangedAndShiftJisIsDecoded) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"ZELVONIA", "ZELVONIA"},
        {"ウィンドウ(960×720)", "ウィンドウ(960×720)"},
        {"\x83\x65\x83\x58\x83\x67", "テスト"}, // katakana
        {"\x82\xA0\x88\x9F", "あ亜"},           // hiragana and a kanji
        {"Song \x8B\xC8 No.1", "Song 曲 No.1"}, // mixed with ASCII
        {"\xB1\xB2\xB3", "ｱｲｳ"},                // half-width katakana
        {"\x81\x60", "～"},                     // CP932's wave dash
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextDecoder::ToUtf8(c.input), c.expected) << c.input;
    }
}

TEST(TextDecoderTest, MalformedUtf8IsNotTakenForUtf8) {
    const char* malformed[] = {
        "\xC0\xAF",         // overlong '/'
        "\xED\xA0\x80",     // surrogate
        "\xE3\x81",         // cut short
        "\xF4\x90\x80\x80", // beyond U+10FFFF
        "\x80",             // stray continuation byte
    };
    for (const char* text : malformed) {
        EXPECT_FALSE(TextDecoder::IsValidUtf8(text)) << text;
    }
    EXPECT_TRUE(TextDecoder::IsValidUtf8("\xF0\x9F\x8E\xB5")); // U+1F3B5
}
