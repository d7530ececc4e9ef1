/*
 * Tests the typed song search and the jumps to the next initial or pack. The lookup tests make a
 * catalogue from bare titles, order it through SongOrder::Build and hand songs and wheel to
 * SongFinder, so the numbers expected are indices into the catalogue and not positions on the
 * wheel. Searches go through Open, Type and then Find on a finder of their own, while NextInitial
 * and NextPack are called on the class and depend on their arguments alone.
 */
#include "scenes/select/SongFinder.h"

#include "data/scores/PlayHistory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<SongInfo> Catalogue(const std::vector<std::string>& titles) {
    std::vector<SongInfo> songs(titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // strncpy adds no terminator when it fills its count, so the copy stops one byte short and
        // relies on the last byte being zero since the vector value-initialised the songs.
        std::strncpy(songs[i].title, titles[i].c_str(), sizeof songs[i].title - 1);
    }
    return songs;
}

// The wheel in `sort` order over `songs`.
SongOrder Wheel(const std::vector<SongInfo>& songs, const std::vector<std::string>& packs = {},
                SongSort sort = SongSort::Scan) {
    // One default-made history serves every call, so play records never make two wheels differ.
    static const PlayHistory history;
    SongOrder order;
    order.Build({songs, packs, history}, sort, 0, nullptr);
    return order;
}

TEST(SongFinderTest, FindsTheFirstTitleContainingTheTextWhateverItsCase) {
    const auto songs = Catalogue({"Alpha", "Apex Beat", "beta", "Night BEAT", "\xE6\x98\x9F\xE7\xA9\xBA"});
    // -1 means no match. "BEAT" is in songs 1 and 3 and gives the earlier; "xbeat" fails because
    // the space in "Apex Beat" counts; empty text matches nothing rather than everything.
    const struct {
        std::string text;
        int expected;
    } table[] = {
        {"a", 0},       {"BEAT", 1}, {"beta", 2}, {"night b", 3}, {"\xE7\xA9\xBA", 4}, // UTF-8 as typed
        {"Alphas", -1}, {"zz", -1},  {"", -1},    {"xbeat", -1},
    };
    for (const auto& row : table) {
        SongFinder finder;
        finder.Open(0);
        finder.Type(row.text);
        EXPECT_EQ(finder.Find(songs, {}, Wheel(songs)), row.expected) << row.text;
    }
}

TEST(SongFinderTest, OpeningStartsAfreshAndRemembersWhereTheWheelWas) {
    SongFinder finder;
    EXPECT_FALSE(finder.IsOpen());
    finder.Open(7);
    finder.Type("abc");
    finder.Close();
    // Opened again with text typed before, so neither "abc" nor the origin 7 may carry over.
    finder.Open(3);
    EXPECT_TRUE(finder.IsOpen());
    EXPECT_EQ(finder.Text(), "");
    EXPECT_EQ(finder.Origin(), 3);
}

TEST(SongFinderTest, ErasingRemovesWholeCharacters) {
    SongFinder finder;
    finder.Open(0);
    // Both results tell whether the text changed: erasing from empty text and typing nothing are
    // false.
    EXPECT_FALSE(finder.Erase());
    EXPECT_FALSE(finder.Type(""));
    finder.Type("a\xE6\x98\x9F"); // a, then a three-byte character
    // One call takes all three bytes of the last character, so four bytes become one; taking a
    // single byte would leave broken UTF-8.
    EXPECT_TRUE(finder.Erase());
    EXPECT_EQ(finder.Text(), "a");
    EXPECT_TRUE(finder.Erase());
    EXPECT_EQ(finder.Text(), "");
}

TEST(SongFinderTest, TextStopsAtTheLongestTitleWithoutSplittingACharacter) {
    SongFinder finder;
    finder.Open(0);
    EXPECT_TRUE(finder.Type(std::string(62, 'a')));
    // The limit is 63 bytes, so one is left after 62. A character of three bytes is refused whole,
    // while "bc" is taken as far as it fits: b goes in, c is dropped, and Type is still true.
    EXPECT_FALSE(finder.Type("\xE6\x98\x9F")) << "three bytes do not fit in one";
    EXPECT_EQ(finder.Text().size(), 62u);
    EXPECT_TRUE(finder.Type("bc"));
    EXPECT_EQ(finder.Text(), std::string(62, 'a') + "b");
}

TEST(SongFinderTest, NextInitialSkipsTitlesStartingAlikeAndGoesRound) {
    // By first character, case ignored, the groups are 0-1, 2, 3-4, 5-6, 7, 8-9 and 10. Songs 5
    // and 7 share two leading bytes and 8 and 10 share one, so whole characters must be compared.
    // The literal is split so that the digit 2 is not read into the hex escape.
    const auto songs = Catalogue({"Alpha", "apex", "Bravo", "Charlie", "charm", "\xE6\x98\x9F",
                                  "\xE6\x98\x9F"
                                  "2",
                                  "\xE6\x98\x8E", "\x82\xA0sjis", "\x82\xA0two", "\x82\xA2"});
    // Forward lands on the first song of the next group, backward on the last of the one before: 4
    // back passes 3, which starts alike, and gives 2; 0 back goes round to 10.
    const struct {
        int from;
        int direction;
        int expected;
    } table[] = {
        {0, 1, 2},  {1, 1, 2},   {2, 1, 3},  {3, 1, 5},  {5, 1, 7},  {7, 1, 8},  {8, 1, 10},
        {10, 1, 0}, {0, -1, 10}, {2, -1, 1}, {4, -1, 2}, {6, -1, 4}, {9, -1, 7}, {10, -1, 9},
    };
    for (const auto& row : table) {
        EXPECT_EQ(SongFinder::NextInitial(songs, Wheel(songs), row.from, row.direction), row.expected)
            << "from " << row.from << " direction " << row.direction;
    }
}

TEST(SongFinderTest, NextInitialStaysWhenEveryTitleStartsAlike) {
    const auto alike = Catalogue({"Aa", "ab", "AC"});
    // The walk comes round to its start and stays at 1, rather than stepping on to 2.
    EXPECT_EQ(SongFinder::NextInitial(alike, Wheel(alike), 1, 1), 1);
    const auto solo = Catalogue({"Solo"});
    EXPECT_EQ(SongFinder::NextInitial(solo, Wheel(solo), 0, -1), 0);
}

TEST(SongFinderTest, FindsComposerExtraTextAndPackTooInWheelOrder) {
    auto songs = Catalogue({"Zulu", "Alpha", "Mike", "Echo"});
    std::strcpy(songs[0].composer, "Night Owl");
    std::strcpy(songs[2].extraText, "owl remix");
    std::strcpy(songs[3].composer, "Day Crew");
    const std::vector<std::string> packs = {"", "", "", "Owls Pack 2"};
    // "owl" is in songs 0, 2 and 3, each time in a different field, so the sort alone decides:
    // Scan meets 0 first, while Title runs 1, 3, 2, 0 and meets 3.
    const struct {
        std::string text;
        SongSort sort;
        int expected;
    } table[] = {
        {"owl", SongSort::Scan, 0},     // the composer of the first song
        {"owl", SongSort::Title, 3},    // Echo (its pack) comes first by title
        {"REMIX", SongSort::Scan, 2},   // extra text
        {"pack 2", SongSort::Title, 3}, // pack
        {"crew", SongSort::Scan, 3},    {"lima", SongSort::Scan, -1},
    };
    for (const auto& row : table) {
        SongFinder finder;
        finder.Open(0);
        finder.Type(row.text);
        EXPECT_EQ(finder.Find(songs, packs, Wheel(songs, packs, row.sort)), row.expected) << row.text;
    }
}

TEST(SongFinderTest, NextPackFollowsTheWheelAndGoesRound) {
    const auto songs = Catalogue({"a", "b", "c", "d", "e"});
    const std::vector<std::string> packs = {"Two", "One", "Two", "", "One"};
    const SongOrder wheel = Wheel(songs, packs, SongSort::Pack); // b e | a c | d
    // In indices the wheel reads 1 4, then 0 2, then 3. Forward gives the first song of the next
    // pack, so 4 goes to 0; backward gives the last of the one before, so 2 goes to 4. Songs
    // without a pack count as a group of their own.
    const struct {
        int from;
        int direction;
        int expected;
    } table[] = {
        {1, 1, 0},  {4, 1, 0},  {0, 1, 3},  {3, 1, 1}, // past the songs without a pack, round to One
        {1, -1, 3}, {2, -1, 4}, {3, -1, 2},
    };
    for (const auto& row : table) {
        EXPECT_EQ(SongFinder::NextPack(packs, wheel, row.from, row.direction), row.expected)
            << "from " << row.from << " direction " << row.direction;
    }
    // With a single pack there is nowhere to go, so the start comes back.
    const std::vector<std::string> onePack(5, "Solo");
    EXPECT_EQ(SongFinder::NextPack(onePack, Wheel(songs, onePack, SongSort::Pack), 2, 1), 2);
}

} // namespace
