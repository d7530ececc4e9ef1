/*
 * Checks the game's texts in both languages by walking the ids from 0 up to TextId::Count, so a
 * new id placed before Count is covered without touching the loops. Each pair must be filled in,
 * must differ, and must ask for the same format arguments. A few fixed texts and message tags are
 * compared literally, and ids outside the table must give an empty string.
 */
#include "core/text/GameText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Hiragana, katakana, CJK ideographs and the full-width forms: the marks of a Japanese text.
bool HasJapanese(const std::string& text) {
    for (const char c : text) {
        // Plain char may be signed, and 0xE3 would then be negative and match none of the values
        // below.
        const auto byte = static_cast<unsigned char>(c);
        // These are first bytes of three-byte UTF-8 characters: 0xE3 starts U+3000 to U+3FFF, 0xE4
        // to 0xE9 U+4000 to U+9FFF, and 0xEF U+F000 to U+FFFF. Later bytes of a character stay
        // below 0xC0 and can't match, and signs such as × (0xC3) pass.
        if (byte == 0xE3 || (byte >= 0xE4 && byte <= 0xE9) || byte == 0xEF) {
            return true;
        }
    }
    return false;
}

TEST(GameTextTest, EveryJapaneseTextHasAnEnglishOne) {
    for (int i = 0; i < static_cast<int>(TextId::Count); ++i) {
        const auto id = static_cast<TextId>(i);
        const std::string japanese = GameText(id, Language::Japanese);
        const std::string english = GameText(id, Language::English);
        EXPECT_FALSE(japanese.empty()) << i;
        EXPECT_FALSE(english.empty()) << i;
        EXPECT_FALSE(HasJapanese(english)) << i << ": " << english;
        EXPECT_NE(japanese, english) << i;
    }
}

TEST(GameTextTest, JapaneseIsTheGamesOwnText) {
    EXPECT_STREQ(GameText(TextId::InvalidWindowStyle, Language::Japanese), "WindowStyleの値が不正 #AppMain");
    EXPECT_STREQ(GameText(TextId::PauseRestart, Language::Japanese), "最初から");
    EXPECT_STREQ(GameText(TextId::DialogWindow960, Language::Japanese), "ウィンドウ(960×720)");
    EXPECT_STREQ(GameText(TextId::FrameRate, Language::Japanese), "FPS：%.2f");
}

TEST(GameTextTest, MessageTagsSurviveTranslation) {
    EXPECT_NE(std::string(GameText(TextId::InvalidWindowStyle, Language::English)).find("#AppMain"),
              std::string::npos);
    EXPECT_NE(std::string(GameText(TextId::ChartUnreadable, Language::English)).find("From:Load"),
              std::string::npos);
}

// The conversions of a format, in order: a translation drawn with the same arguments must ask for them alike.
std::string Conversions(const std::string& format) {
    std::string found;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            continue;
        }
        // A conversion runs to the next d, s, f or percent sign, so "%.2f" is taken whole and "%%"
        // counts as one entry.
        const std::size_t end = format.find_first_of("%dsf", i + 1);
        found += format.substr(i, end == std::string::npos ? std::string::npos : end - i + 1) + " ";
        // Resumes after the conversion, so the second sign of "%%" doesn't start another. An
        // unfinished conversion takes the rest of the text and ends the loop.
        i = end == std::string::npos ? format.size() : end;
    }
    return found;
}

TEST(GameTextTest, TranslationsTakeTheSameArguments) {
    for (int i = 0; i < static_cast<int>(TextId::Count); ++i) {
        const auto id = static_cast<TextId>(i);
        EXPECT_EQ(Conversions(GameText(id, Language::Japanese)), Conversions(GameText(id, Language::English)))
            << i << ": " << GameText(id, Language::English);
    }
}

TEST(GameTextTest, UnknownIdsGiveNoText) {
    EXPECT_STREQ(GameText(TextId::Count, Language::English), "");
    EXPECT_STREQ(GameText(static_cast<TextId>(-1), Language::Japanese), "");
}

} // namespace
