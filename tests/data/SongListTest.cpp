/*
 * Runs Data's song list against real folders: the tests write info.txt files, call LoadSongList or
 * RefreshSongList, and look at the songs kept and the message boxes the backend recorded. An
 * unusable song is skipped and named while the scan goes on, which is why a good song often stands
 * beside the bad ones. The table of refusals then tries the limits of title, length, offset and
 * levels.
 */
#include "SongFolderTest.h"
#include "TestName.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string unreadableInfo = "info.txtの読み込みに失敗しました。From:Load";

std::vector<std::string> Titles(const Data& data) {
    std::vector<std::string> titles;
    for (const SongInfo& song : data.songs) {
        titles.push_back(song.title);
    }
    return titles;
}

using SongList = SongFolderTest;

TEST_F(SongList, ReadsSongFoldersInNameOrderAndSkipsPlainFiles) {
    // The arguments of Info are title, length, offset, the four levels and the message; the extra
    // text, composer and BPM checked below are the helper's own.
    AddInfo("Charlie", Info("Charlie", "120", "-4", "1;2;3;4", "third"));
    AddInfo("Alpha", Info("Alpha"));
    AddInfo("Bravo", Info("Bravo", "60.25", "12", "7;100;100;100", "second"));
    folder.WriteFile("dat/music/zz_readme.txt", "not a song");

    data.LoadSongList();
    data.LoadSongList(); // rebuilt, not appended

    EXPECT_EQ(Titles(data), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
    const SongInfo& bravo = data.songs[1];
    EXPECT_STREQ(bravo.extraText, "x");
    EXPECT_STREQ(bravo.composer, "Someone");
    EXPECT_EQ(bravo.bpm, 140);
    EXPECT_DOUBLE_EQ(bravo.lengthSeconds, 60.25);
    EXPECT_EQ(bravo.offsetFrames, 12);
    EXPECT_EQ(bravo.level[0], 7);
    EXPECT_EQ(bravo.level[3], 100);
    EXPECT_STREQ(bravo.message, "second");
    EXPECT_EQ(data.songs[2].offsetFrames, -4);
    EXPECT_TRUE(backend->MessageBoxes().empty());
}

// Fields are carried from one folder to the next, so what a file does not deliver stays from
// before. B ends after its levels and takes A's message; C has a message without the closing
// semicolon, so it ends up with A's too, by way of B.
TEST_F(SongList, AFieldAFileDoesNotReachKeepsTheSongBefore) {
    AddInfo("A", Info("A", "95.5", "0", "3;5;8;100", "first message"));
    AddInfo("B", "Title:B;Extra:;Composer:;BPM:1;Length:2;Offset:0;Easy:1;Normal:2;Hard:3;Expert:4;");
    AddInfo("C",
            "Title:C;Extra:;Composer:;BPM:1;Length:2;Offset:0;Easy:1;Normal:2;Hard:3;Expert:4;Message:cut");

    data.LoadSongList();

    ASSERT_EQ(data.songs.size(), 3u);
    EXPECT_STREQ(data.songs[1].message, "first message");
    EXPECT_STREQ(data.songs[2].message, "first message"); // the unterminated field is dropped
}

// C has no message and still shows A's, so skipping B in between must not disturb the carried
// fields.
TEST_F(SongList, AnUnreadableFolderIsNamedAndSkipped) {
    AddInfo("A", Info("A", "95.5", "0", "3;5;8;100", "from A"));
    folder.WriteFile("dat/music/B/info.txt", Info("B")); // not in the inner folder
    AddInfo("C", "Title:C;Extra:;Composer:;BPM:1;Length:2;Offset:0;Easy:1;Normal:2;Hard:3;Expert:4;");

    data.LoadSongList();

    EXPECT_EQ(Titles(data), (std::vector<std::string>{"A", "C"}));
    EXPECT_STREQ(data.songs[1].message, "from A");
    ASSERT_EQ(backend->MessageBoxes().size(), 1u);
    EXPECT_EQ(backend->MessageBoxes()[0].text, unreadableInfo + " [B]");
    EXPECT_EQ(backend->MessageBoxes()[0].caption, "caution");
}

// Up to ten failures get a line each; beyond that an eleventh line counts the rest, so 25 bad
// folders give ten named lines and then "… and 15 more".
TEST_F(SongList, AllFailuresShareOneBoxOfAtMostTenLines) {
    const struct {
        int badFolders;
        int lines;
        const char* last;
    } rows[] = {{2, 2, "[bad1]"}, {10, 10, "[bad9]"}, {11, 11, "… and 1 more"}, {25, 11, "… and 15 more"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.badFolders);
        std::filesystem::remove_all("dat/music");
        // Boxes pile up over the rows, so each row counts from here.
        const std::size_t boxesBefore = backend->MessageBoxes().size();
        for (int i = 0; i < row.badFolders; ++i) {
            const std::string name = "bad" + std::to_string(i);
            AddInfo(name, Info(name, "0"));
        }
        // Sorts behind the bad folders, so finding it shows that the scan went on past all of
        // them.
        AddInfo("zz", Info("zz"));

        data.LoadSongList();

        EXPECT_EQ(Titles(data), std::vector<std::string>{"zz"});
        ASSERT_EQ(backend->MessageBoxes().size(), boxesBefore + 1);
        const std::string& text = backend->MessageBoxes().back().text;
        // The last line has no line break after it, hence the 1 added.
        EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1, row.lines) << text;
        EXPECT_TRUE(text.starts_with("曲の長さが正しくありません。From:Load [bad0]\n")) << text;
        EXPECT_TRUE(text.ends_with(row.last)) << text;
    }
}

// Entering the select screen scans again only when an entry of the music folder changed, and tells
// only the songs left out that the scan before did not.
TEST_F(SongList, ARefreshScansOnlyAChangedFolderAndTellsOnlyWhatIsNew) {
    AddInfo("bad0", Info("bad0", "0"));
    AddInfo("zz", Info("zz"));
    data.LoadSongList();
    ASSERT_EQ(backend->MessageBoxes().size(), 1u);
    EXPECT_FALSE(data.RefreshSongList()) << "nothing changed";

    AddInfo("aa", Info("aa"));
    AddInfo("bad1", Info("bad1", "0"));
    EXPECT_TRUE(data.RefreshSongList());
    EXPECT_EQ(Titles(data), (std::vector<std::string>{"aa", "zz"}));
    // The second box names bad1 alone, because bad0 was told by the first load.
    ASSERT_EQ(backend->MessageBoxes().size(), 2u);
    EXPECT_EQ(backend->MessageBoxes()[1].text, "曲の長さが正しくありません。From:Load [bad1]");
    EXPECT_FALSE(data.RefreshSongList());

    std::filesystem::remove_all("dat/music/aa");
    EXPECT_TRUE(data.RefreshSongList()) << "a song taken away";
    EXPECT_EQ(Titles(data), std::vector<std::string>{"zz"});
    EXPECT_EQ(backend->MessageBoxes().size(), 2u) << "the songs left out were told before";
}

TEST_F(SongList, MessagesInEnglishKeepTheirTagAndFolder) {
    folder.WriteFile("dat/music/B/info.txt", Info("B"));
    data.settings.language = Language::English;
    data.LoadSongList();
    ASSERT_EQ(backend->MessageBoxes().size(), 1u);
    EXPECT_EQ(backend->MessageBoxes()[0].text, "info.txt could not be read. From:Load [B]");
    // The only folder was skipped, so index 5 points at no song; the load answers with a message,
    // which carries no folder name.
    data.LoadChart(5, 0, 1.0);
    ASSERT_EQ(backend->MessageBoxes().size(), 2u);
    EXPECT_EQ(backend->MessageBoxes()[1].text, "The chart could not be read. From:Load");
}

// A music folder that does not exist counts as one without songs, not as a failure.
TEST_F(SongList, NoMusicFolderGivesAnEmptyCatalogueWithoutMessage) {
    data.LoadSongList();
    EXPECT_TRUE(data.songs.empty());
    EXPECT_TRUE(backend->MessageBoxes().empty());
}

struct RefusalCase {
    const char* name;
    std::string folderName;
    std::string info;
    const char* message; // text before the folder name; nullptr: the song is accepted
};

// Each text is complete up to its tag; the test appends the folder name in brackets.
const char* const badTitle = "曲名をファイル名に使えません。From:Load";
const char* const badLength = "曲の長さが正しくありません。From:Load";
const char* const noDifficulty = "遊べる難易度がありません。From:Load";
const char* const badOffset = "曲のオフセットが大きすぎます。From:Load";

// Rows sit on both sides of the limits: 46 and 47 bytes of title, 1800 seconds of length, 36000
// frames of offset (ten minutes at 60 a second), level 99 and 100. The zero byte row passes its
// size of 6, since the string would otherwise stop at "song", match the folder and be accepted.
// "\x01" and "b" are separate literals because \x01b would be one byte, 0x1b. nan is neither below
// nor above a limit, so a plain test for values out of range would let it through.
const RefusalCase refusalCases[] = {
    {"empty title", "song", Info(""), badTitle},
    {"title of 47 bytes", std::string(47, 'a'), Info(std::string(47, 'a')), badTitle},
    {"title of 46 bytes", std::string(46, 'a'), Info(std::string(46, 'a')), nullptr},
    {"title longer than 63 bytes", std::string(70, 'b'), Info(std::string(70, 'b')), badTitle},
    {"title with a slash", "song", Info("../song"), badTitle},
    {"title with a backslash", "song", Info("a\\b"), badTitle},
    {"title with a control byte",
     "a\x01"
     "b",
     Info("a\x01"
          "b"),
     badTitle},
    {"title with a zero byte", "song", Info(std::string("song\0x", 6)), badTitle},
    {"title dot", "song", Info("."), badTitle},
    {"title dot dot", "song", Info(".."), badTitle},
    {"title unlike the folder", "song", Info("Song"), badTitle},
    {"title with a leading space", "song", "Title: song;Extra:;Composer:;BPM:1;Length:2;Offset:0;1;2;3;4;",
     badTitle},
    {"length zero", "song", Info("song", "0"), badLength},
    {"length negative", "song", Info("song", "-5"), badLength},
    {"length unreadable", "song", Info("song", "long"), badLength},
    {"length not a number", "song", Info("song", "nan"), badLength},
    {"length infinite", "song", Info("song", "inf"), badLength},
    {"length too long for the frame counter", "song", Info("song", "4e7"), badLength},
    {"length of the longest music", "song", Info("song", "1800"), nullptr},
    {"length above the longest music", "song", Info("song", "1800.01"), badLength},
    {"offset of ten minutes", "song", Info("song", "60", "36000"), nullptr},
    {"offset of minus ten minutes", "song", Info("song", "60", "-36000"), nullptr},
    {"offset beyond ten minutes", "song", Info("song", "60", "36001"), badOffset},
    {"offset beyond minus ten minutes", "song", Info("song", "60", "-36001"), badOffset},
    {"offset beyond 32 bits", "song", Info("song", "60", "-99999999999"), badOffset},
    {"short length", "song", Info("song", "0.5"), nullptr},
    {"no level below 100", "song", Info("song", "60", "0", "100;100;250;100"), noDifficulty},
    {"one level below 100", "song", Info("song", "60", "0", "100;100;100;99"), nullptr},
};

// Joins the folder fixture with the table; GoogleTest builds a new fixture object for each row.
class SongRefusal : public SongFolderTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SongRefusal, LeavesOutSongsThatCannotBePlayedSafely) {
    const RefusalCase& c = GetParam();
    AddInfo(c.folderName, c.info);
    // A good song that must load in each case, so an accepted row ends with two songs.
    AddInfo("zz", Info("zz"));

    data.LoadSongList();

    if (c.message == nullptr) {
        EXPECT_EQ(data.songs.size(), 2u);
        EXPECT_TRUE(backend->MessageBoxes().empty());
        return;
    }
    EXPECT_EQ(Titles(data), std::vector<std::string>{"zz"});
    ASSERT_EQ(backend->MessageBoxes().size(), 1u);
    EXPECT_EQ(backend->MessageBoxes()[0].text, std::string(c.message) + " [" + c.folderName + "]");
    EXPECT_EQ(backend->MessageBoxes()[0].caption, "caution");
}

INSTANTIATE_TEST_SUITE_P(Songs, SongRefusal, testing::ValuesIn(refusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             // The case names contain spaces, which GoogleTest does not accept in
                             // a test name, so they go through TestName.
                             return TestName(info.param.name);
                         });

} // namespace
