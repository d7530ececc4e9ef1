/*
 * Checks the two steps that turn a song's title into one usable for file names. SafeText cleans
 * the characters and cuts to a byte limit; FreeTitle then looks for a number that neither the game
 * folder nor the titles handed to it have taken. Both must keep within 46 bytes and never split a
 * UTF-8 letter.
 */
#include "import/SafeText.h"
#include "import/writer/SongFolderBuilder.h"

#include "TestGame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

TEST(SafeTextTest, TitlesAreSafeInPathsAndInInfoFields) {
    struct Case {
        std::string text;
        std::string safe;
    };
    // Control characters vanish, while a byte that is not UTF-8 becomes "?". Names made only of
    // dots would mean a folder itself or its parent, so their dots are replaced. In the last row
    // the cut at 46 leaves a space at the end, which is trimmed too, giving 45 bytes.
    const Case cases[] = {
        {"  Plain Song \t", "Plain Song"},
        {"AC/DC\\mix", "AC-DC-mix"},
        {"Time: 3;00", "Time - 3-00"},
        {"Night Drive: Reprise", "Night Drive - Reprise"}, // readable, not "-" glued to the word
        {"Re:Zero :  x", "Re-Zero -  x"},
        {"bell\a\x7f\nline", "bellline"},
        {"bad \xff byte", "bad ? byte"},
        {"..", "__"},
        {".", "_"},
        {"...a", "...a"},
        {"", ""},
        {std::string(50, 'x'), std::string(46, 'x')},
        // sixteen three-byte characters are 48 bytes: the cut falls before the sixteenth
        {Repeat("\xe3\x81\x82", 16), Repeat("\xe3\x81\x82", 15)},
        {std::string(45, 'y') + " z", std::string(45, 'y')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeText(c.text, 46), c.safe) << c.text;
    }
}

TEST(SafeTextTest, ATakenTitleGetsTheFirstFreeNumberWithinTheLimit) {
    TempGameFolder folder;
    // One file in each of three folders takes one title, so all three places have to be searched
    // to arrive at number 4.
    folder.WriteFile("dat/music/Song/Song/info.txt", "x");
    folder.WriteFile("dat/bgm/Song (2).ogg", "x");
    folder.WriteFile("dat/point/Song (3)_H.sco", "x");
    EXPECT_EQ(FreeTitle("Song"), "Song (4)");
    EXPECT_EQ(FreeTitle("Other"), "Other");
    EXPECT_EQ(FreeTitle("Song", {"Song (4)", "Song (6)"}), "Song (5)") << "a title another song took";

    const std::string longTitle = std::string(44, 'a') + "\xc3\xa9"; // 46 bytes ending in a 2-byte letter
    folder.WriteFile("dat/intro/" + longTitle + ".ogg", "x");
    // " (2)" needs 4 bytes, so the base is cut from 46 to 42.
    EXPECT_EQ(FreeTitle(longTitle), std::string(42, 'a') + " (2)");
}

} // namespace
