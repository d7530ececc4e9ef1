/*
 * Runs the song command-line tools in-process against a temporary song folder and compares what
 * they print and return. The fixture fills the folder with sample songs and generated media, a
 * test changes a few files, and RunTool then calls one tool and hands back its exit code and both
 * output streams. Reports are mostly compared as whole strings, so wording, line order and the
 * final count are all part of what is tested. Paths are relative, so the tests depend on the song
 * folder being the working directory.
 */
#include "SongFolderTest.h"
#include "TestAssets.h"
#include "platform/platform.h"
#include "tools/Tools.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The two streams stay apart because a refused call must leave stdout empty and explain itself on
// stderr.
struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

// GoogleTest allows one capture per stream at a time, so both captures must be ended here before
// the next RunTool call can start its own.
ToolRun RunTool(int (*tool)(const std::vector<std::string>&), const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int exitCode = tool(args);
    std::string out = testing::internal::GetCapturedStdout();
    return {exitCode, out, testing::internal::GetCapturedStderr()};
}

// The fixture tree: Alpha (one good chart, one with every kind of row problem), Beta (title unlike
// its folder), Delta (no inner folder), Echo (short info.txt, no files), and a plain file.
class SongTools : public SongFolderTest {
protected:
    SongTools() {
        UseArchives(0); // each tool must switch the archive on itself
        // Working on a copy lets tests delete and overwrite songs without touching the shared
        // fixtures.
        std::filesystem::copy(std::string(ZELVONIA_FIXTURES) + "/data/songs", folder.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        // Alpha's files are checked inside, so they are real: a thumbnail, 12 s of music, a preview.
        WriteTestPng("dat/music/Alpha/Alpha/thum.png", 160, 120);
        // The length is in milliseconds: 12500 is the 12.5 s that the checker reports when a song
        // claims 20 s.
        WriteTestOgg("dat/bgm/Alpha.ogg", 12500);
        WriteTestOgg("dat/intro/Alpha.ogg", 1000);
    }
};

// Beta and Delta add a problem each but are not counted as songs, so the total is 2 songs. The
// problems are 7 for Alpha, 1 for Beta, 1 for Delta and 6 for Echo, which makes 15.
TEST_F(SongTools, CheckSongsListsEveryProblem) {
    const ToolRun run = RunTool(RunCheckSongs, {});
    EXPECT_EQ(run.out,
              // The lead-in of 70 frames moves the last note past the end of the play clock.
              "Alpha: easy.csv row 2: hit at play-clock frame 670, after the song's end at frame 600\n"
              "Alpha: normal.csv row 1: lane 5 is outside 0..3; the row is dropped\n"
              "Alpha: normal.csv row 2: unknown kind 7, never judged\n"
              "Alpha: normal.csv row 3: speed 0 is not above 0; the row is dropped\n"
              "Alpha: normal.csv row 4: hold length 0 is not above 0\n"
              "Alpha: normal.csv row 5: hit at play-clock frame 700, after the song's end at frame 600\n"
              "Alpha: normal.csv ends in an incomplete row of 2 fields, which is dropped\n"
              "Beta: left out of the catalogue: the title \"Gamma\" differs from the folder name\n"
              "Delta: info.txt cannot be read\n"
              "Echo: info.txt has 10 of 11 fields; the others keep the previous song's values\n"
              "Echo: info.txt ends in a field without its ';', which is dropped\n"
              "Echo: dat/music/Echo/Echo/thum.png is missing or cannot be read\n"
              "Echo: dat/bgm/Echo.ogg is missing or cannot be read\n"
              "Echo: dat/intro/Echo.ogg is missing or cannot be read\n"
              "Echo: easy.csv is missing or cannot be read\n"
              "2 songs, 15 problems\n");
    EXPECT_EQ(run.exitCode, 1);
    // Problems belong in the printed report; none may open a message box.
    EXPECT_TRUE(backend->MessageBoxes().empty());
}

TEST_F(SongTools, CheckSongsPassesACleanFolder) {
    for (const char* path : {"dat/music/Beta", "dat/music/Delta", "dat/music/Echo"}) {
        std::filesystem::remove_all(path);
    }
    // At 60 frames per second 12 s ends at frame 720, so the easy hit at frame 670 now fits. With
    // 100 in the second level field, the faulty rows of normal.csv are not reported.
    folder.WriteFile("dat/music/Alpha/Alpha/info.txt", Info("Alpha", "12", "0", "3;100;100;100"));

    const ToolRun run = RunTool(RunCheckSongs, {});

    EXPECT_EQ(run.out, "1 songs, 0 problems\n");
    EXPECT_EQ(run.exitCode, 0);
}

// The catalogue takes no song longer than the longest music the game plays, and says so.
TEST_F(SongTools, CheckSongsNamesTheLengthLimitASongBreaks) {
    for (const char* path : {"dat/music/Beta", "dat/music/Delta", "dat/music/Echo"}) {
        std::filesystem::remove_all(path);
    }
    // The song is rejected on its length alone: no line follows about the 12.5 s music being
    // shorter than 2400 s, and the song count falls to 0.
    folder.WriteFile("dat/music/Alpha/Alpha/info.txt", Info("Alpha", "2400", "0", "3;100;100;100"));

    const ToolRun run = RunTool(RunCheckSongs, {});

    EXPECT_EQ(run.out,
              "Alpha: left out of the catalogue: lengthSeconds 2400 is longer than the longest music "
              "the game plays (1800 seconds)\n0 songs, 1 problems\n");
}

TEST_F(SongTools, DumpChartPrintsTheLoadedNotes) {
    // A note starts trunc(320 / speed) frames before its hit. A hit at 0 with speed 8 starts at
    // -40, and a hit at 600 with speed 4 starts at 520. The lead-in of 70 brings the first start
    // to frame 30.
    const ToolRun normal = RunTool(RunDumpChart, {"Alpha", "0"});
    EXPECT_EQ(normal.exitCode, 0);
    EXPECT_EQ(normal.out, "lead-in: 70\nnotes: 2\n-40,1,1,90,8\n520,2,0,0,4\n");

    // The third argument multiplies note speed: 8 becomes 12, so the start is -trunc(320 / 12) =
    // -26 and the lead-in shrinks to 56. Hits stay put: 600 - trunc(320 / 6) = 547.
    const ToolRun fast = RunTool(RunDumpChart, {"Alpha", "0", "1.5"});
    EXPECT_EQ(fast.exitCode, 0);
    EXPECT_EQ(fast.out, "lead-in: 56\nnotes: 2\n-26,1,1,90,12\n547,2,0,0,6\n");

    const ToolRun slow = RunTool(RunDumpChart, {"Alpha", "1", "0.75"});
    EXPECT_EQ(slow.exitCode, 0);
    // 200 - trunc(320 / 3) = 94; the rows with lane 5 and speed 0 are dropped.
    EXPECT_EQ(slow.out, "lead-in: 0\nnotes: 3\n94,0,7,0,3\n294,2,1,0,3\n594,3,0,0,3\n");
}

TEST_F(SongTools, ToolsReadSongFilesFromThePackedArchive) {
    ASSERT_EQ(RunTool(RunPack, {"dat", "dat.vrq"}).exitCode, 0);
    // With the loose copies gone, the tools can get these two files only from the archive packed
    // above.
    std::filesystem::remove("dat/music/Alpha/Alpha/info.txt");
    std::filesystem::remove("dat/music/Alpha/Alpha/score/easy.csv");

    const ToolRun dump = RunTool(RunDumpChart, {"Alpha", "0"});
    EXPECT_EQ(dump.out, "lead-in: 70\nnotes: 2\n-40,1,1,90,8\n520,2,0,0,4\n");
    const ToolRun check = RunTool(RunCheckSongs, {});
    EXPECT_EQ(check.out.find("Alpha: easy.csv is missing"), std::string::npos);
    // The same total as with loose files shows that the deletions added no problem.
    EXPECT_NE(check.out.find("2 songs, 15 problems"), std::string::npos);

    // --autoplay reads the archive too.
    const ToolRun play = RunTool(RunAutoplay, {"Alpha", "0"});
    EXPECT_EQ(play.exitCode, 0) << play.err;
    EXPECT_NE(play.out.find("\"notes\":2"), std::string::npos) << play.out;
}

TEST_F(SongTools, CheckSongsLooksInsideTheFiles) {
    for (const char* path : {"dat/music/Beta", "dat/music/Delta", "dat/music/Echo"}) {
        std::filesystem::remove_all(path);
    }
    folder.WriteFile("dat/music/Alpha/Alpha/info.txt", Info("Alpha", "20", "0", "3;5;100;100"));
    WriteTestPng("dat/music/Alpha/Alpha/thum.png", 200, 120);
    folder.WriteFile("dat/intro/Alpha.ogg", "not an ogg");
    // Row 2 ends at 600 + 70 lead-in + 700 hold = 1370, past 20 s * 60 = 1200. Row 3 would travel
    // 320 / 0.005 = 64000 frames. Row 4 starts at -200 - 80 = -280, which the lead-in, still 70
    // from row 1, cannot bring up to 0.
    folder.WriteFile("dat/music/Alpha/Alpha/score/easy.csv", "0,1,1,90,8\n600,2,1,700,4\n100,3,0,0,0.005\n"
                                                             "-200,0,0,0,4\n");
    // A chart holding only a comment is readable, so it is reported as having no notes rather than
    // as missing.
    folder.WriteFile("dat/music/Alpha/Alpha/score/normal.csv", "// nothing\n");

    const ToolRun run = RunTool(RunCheckSongs, {});

    EXPECT_EQ(run.out,
              "Alpha: dat/music/Alpha/Alpha/thum.png is 200 x 120 px, not 160 x 120\n"
              "Alpha: dat/bgm/Alpha.ogg lasts 12.5 s, shorter than the song's length of 20 s\n"
              "Alpha: dat/intro/Alpha.ogg is not an Ogg Vorbis stream\n"
              "Alpha: easy.csv row 2: hold runs to play-clock frame 1370, past the song's end at frame 1200\n"
              "Alpha: easy.csv row 3: speed 0.005 is so slow that the note would travel longer than 36000 "
              "frames; the row is dropped\n"
              "Alpha: easy.csv row 4: spawns before the play starts and never appears\n"
              "Alpha: normal.csv has no notes\n"
              "1 songs, 7 problems\n");
}

TEST_F(SongTools, DumpChartRefusesWhatItCannotLoad) {
    // Covers an unknown song, a chart number that is out of range, not numeric or without a chart,
    // a speed factor that is zero or not numeric, and too few arguments.
    const std::vector<std::vector<std::string>> refused = {
        {"Nobody", "0"},        {"Alpha", "4"}, {"Alpha", "-1"},
        {"Alpha", "x"},         {"Alpha", "2"}, {"Alpha", "0", "0"},
        {"Alpha", "0", "fast"}, {"Alpha"},      {}};
    for (const auto& args : refused) {
        const ToolRun run = RunTool(RunDumpChart, args);
        SCOPED_TRACE(testing::PrintToString(args));
        // Exit code 2 marks a refused call, distinct from the 1 that the checker returns when it
        // finds problems.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(run.err.empty());
    }
}

} // namespace
