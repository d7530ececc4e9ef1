#include "SongFolderTest.h"
#include "platform/platform.h"
#include "tools/Tools.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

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
        std::filesystem::copy(std::string(ZELVONIA_FIXTURES) + "/data/songs", folder.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_F(SongTools, CheckSongsListsEveryProblem) {
    const ToolRun run = RunTool(RunCheckSongs, {});
    EXPECT_EQ(run.out, "Alpha: normal.csv row 1: lane 5 is outside 0..3\n"
                       "Alpha: normal.csv row 2: unknown kind 7\n"
                       "Alpha: normal.csv row 3: speed 0 is not above 0\n"
                       "Alpha: normal.csv row 4: hold length 0 is not above 0\n"
                       "Alpha: normal.csv row 5: hit frame 700 lies past the song's end at frame 600\n"
                       "Alpha: normal.csv ends in an incomplete row of 2 fields, which is dropped\n"
                       "Beta: left out of the catalogue: the title \"Gamma\" differs from the folder name\n"
                       "Delta: info.txt cannot be read\n"
                       "Echo: info.txt has 10 of 11 fields; the others keep the previous song's values\n"
                       "Echo: info.txt ends in a field without its ';', which is dropped\n"
                       "Echo: dat/music/Echo/Echo/thum.png is missing\n"
                       "Echo: dat/bgm/Echo.ogg is missing\n"
                       "Echo: dat/intro/Echo.ogg is missing\n"
                       "Echo: easy.csv is missing\n"
                       "2 songs, 14 problems\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(backend->MessageBoxes().empty());
}

TEST_F(SongTools, CheckSongsPassesACleanFolder) {
    for (const char* path : {"dat/music/Beta", "dat/music/Delta", "dat/music/Echo"}) {
        std::filesystem::remove_all(path);
    }
    folder.WriteFile("dat/music/Alpha/Alpha/info.txt", Info("Alpha", "10", "0", "3;100;100;100"));

    const ToolRun run = RunTool(RunCheckSongs, {});

    EXPECT_EQ(run.out, "1 songs, 0 problems\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(SongTools, DumpChartPrintsTheLoadedNotes) {
    const ToolRun normal = RunTool(RunDumpChart, {"Alpha", "0"});
    EXPECT_EQ(normal.exitCode, 0);
    EXPECT_EQ(normal.out, "lead-in: 70\nnotes: 2\n-40,1,1,90,8\n520,2,0,0,4\n");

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
    std::filesystem::remove("dat/music/Alpha/Alpha/info.txt");
    std::filesystem::remove("dat/music/Alpha/Alpha/score/easy.csv");

    const ToolRun dump = RunTool(RunDumpChart, {"Alpha", "0"});
    EXPECT_EQ(dump.out, "lead-in: 70\nnotes: 2\n-40,1,1,90,8\n520,2,0,0,4\n");
    const ToolRun check = RunTool(RunCheckSongs, {});
    EXPECT_EQ(check.out.find("Alpha: easy.csv"), std::string::npos);
    EXPECT_NE(check.out.find("2 songs, 14 problems"), std::string::npos);
}

TEST_F(SongTools, DumpChartRefusesWhatItCannotLoad) {
    const std::vector<std::vector<std::string>> refused = {
        {"Nobody", "0"},        {"Alpha", "4"}, {"Alpha", "-1"},
        {"Alpha", "x"},         {"Alpha", "2"}, {"Alpha", "0", "0"},
        {"Alpha", "0", "fast"}, {"Alpha"},      {}};
    for (const auto& args : refused) {
        const ToolRun run = RunTool(RunDumpChart, args);
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(run.err.empty());
    }
}

} // namespace
