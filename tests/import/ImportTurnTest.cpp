#include "import/ImportTurn.h"

#include "TestGame.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(ImportTurnTest, ASongWaitsOnlyForEarlierSongsThatCouldTakeItsTitle) {
    TempGameFolder folder;
    folder.WriteFile("dat/music/Taken/Taken/info.txt", "x");
    ImportTurn turn;
    turn.Expect(0, "Song");
    turn.Expect(1, "Other");
    turn.Expect(2, "Song (2)"); // could end as the " (2)" of song 0's title
    turn.Expect(3, "Song");
    // Song 1 has a title of its own: it chooses while the songs before it make their music.
    EXPECT_EQ(turn.ChooseTitle(1), "Other");
    std::string third;
    std::string fourth;
    std::thread later([&] {
        third = turn.ChooseTitle(2);
        fourth = turn.ChooseTitle(3);
    });
    // Songs 2 and 3 wait for song 0 whichever thread runs first; song 0 is not on disk yet.
    EXPECT_EQ(turn.ChooseTitle(0), "Song");
    later.join();
    EXPECT_EQ(third, "Song (2)");
    EXPECT_EQ(fourth, "Song (3)") << "taken by songs still being written";
    turn.Expect(4, "Taken");
    turn.Finished(5); // skipped before it asked for a title
    turn.Expect(6, "Taken");
    EXPECT_EQ(turn.ChooseTitle(4), "Taken (2)") << "a title on disk is taken too";
    EXPECT_EQ(turn.ChooseTitle(6), "Taken (3)");

    // Long bases that differ only at the end are cut to the same title to make room for " (2)".
    const std::string stem(42, 'a');
    folder.WriteFile("dat/bgm/" + stem + "xyz.ogg", "x");
    folder.WriteFile("dat/bgm/" + stem + "q.ogg", "x");
    turn.Expect(7, stem + "xyz");
    turn.Expect(8, stem + "q");
    std::thread cut([&] { third = turn.ChooseTitle(8); });
    EXPECT_EQ(turn.ChooseTitle(7), stem + " (2)");
    cut.join();
    EXPECT_EQ(third, stem + " (3)");
}

} // namespace
