// Practice from the command line: the automatic player is all-Perfect on every default chart at every
// rate, a practice play's replay re-judges to its result with its rate, section and modifiers, and
// wrong practice options end in a clear error.
#include "TestGame.h"
#include "ToolRun.h"
#include "data/replay/ReplayCodec.h"
#include "data/replay/ReplayStore.h"
#include "tools/Tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the tools inside a temporary game folder that is also the current directory, so relative
// replay names land there. Each Run replaces `out` and `err`; a test that compares two runs must
// copy the first output.
class PracticeToolTest : public testing::Test {
protected:
    int Run(int (*tool)(const std::vector<std::string>&), const std::vector<std::string>& args) {
        const int code = run(tool, args);
        out = run.out;
        err = run.err;
        return code;
    }
    // Reads the integer after the first "name": in the last output, or gives -1 when the field is
    // absent. std::stoi stops at the first character that is no digit, so "notes":10, gives 10 and
    // a fraction such as 0.75 would give 0. It throws on a value that is not a number, such as
    // null.
    int Field(const std::string& name) const {
        const std::string key = "\"" + name + "\":";
        const std::size_t at = out.find(key);
        return at == std::string::npos ? -1 : std::stoi(out.substr(at + key.size()));
    }

    TempGameFolder folder;
    ToolRun run;
    std::string out;
    std::string err;
};

TEST_F(PracticeToolTest, EveryDefaultChartIsAllPerfectAtEveryRate) {
    const fs::path dat = fs::path(ZELVONIA_BINARY_DIR) / "dat";
    // The generated game data may be absent from the build folder; the test is then skipped, not
    // failed.
    if (!fs::exists(dat / "music")) {
        GTEST_SKIP() << "no generated game data in " << dat;
    }
    folder.CopyDat(dat.string());
    static constexpr const char* Charts[] = {"easy.csv", "normal.csv", "hard.csv", "expert.csv"};
    int played = 0;
    for (const fs::directory_entry& song : fs::directory_iterator(dat / "music")) {
        const std::string title = song.path().filename().string();
        for (int difficulty = 0; difficulty < 4; ++difficulty) {
            // The song's folder name occurs twice in the path, and a song need not have all four
            // charts.
            if (!fs::exists(song.path() / title / "score" / Charts[difficulty])) {
                continue;
            }
            for (const char* rate : {"0.5", "0.75", "1.5", "2.0"}) {
                ASSERT_EQ(Run(RunAutoplay, {title, std::to_string(difficulty), "--rate", rate}), 0) << err;
                // Needed beside the next check: if both fields were absent, each would be -1 and
                // they would compare equal.
                EXPECT_GT(Field("notes"), 0) << title;
                EXPECT_EQ(Field("perfect"), Field("notes"))
                    << title << " " << difficulty << " x" << rate << out;
                EXPECT_NE(out.find("\"rate\":"), std::string::npos) << out;
                played += 1;
            }
        }
    }
    // Four rates on eleven charts make 44 plays. Without this minimum, a loop that found no charts
    // would pass.
    EXPECT_GE(played, 4 * 11) << "three songs of eleven charts";
    EXPECT_TRUE(fs::is_empty(fs::path(folder.Path()) / "dat" / "point")) << "no record is written";
}

TEST_F(PracticeToolTest, APracticeReplayReJudgesToItsResult) {
    folder.CopyDat(PlayFixtureDat());
    ASSERT_EQ(Run(RunAutoplay, {"Fixture Song", "0", "--rate", "0.75", "--from", "2", "--to", "4.5", "--mods",
                                "mirror,random:9,hidden,sudden", "--record", "practice.zrp"}),
              0)
        << err;
    // Kept because the RunReplay call below overwrites `out`.
    const std::string played = out;
    EXPECT_NE(played.find(R"("practice":true,"rate":0.75,"from":2000,"to":4500,"loop":false,)"
                          R"("modifiers":["mirror","random:9","hidden","sudden"])"),
              std::string::npos)
        << played;
    // The notes hit from 2 s up to 4.5 s: frames 120, 150 (two), 200, 240 and 260.
    EXPECT_EQ(Field("notes"), 6);
    EXPECT_EQ(Field("perfect"), 6);

    Replay replay;
    std::string problem;
    ASSERT_EQ(ReadReplayFile("practice.zrp", replay, problem), ReplayStatus::Read) << problem;
    // The rate is held as a whole percentage, so 0.75 becomes 75.
    EXPECT_EQ(replay.header.practice.ratePercent, 75);
    EXPECT_EQ(replay.header.practice.randomSeed, 9U);
    EXPECT_EQ(Run(RunReplay, {"practice.zrp"}), 0) << err;
    EXPECT_EQ(out, played) << "the same JSON";

    // Re-judged as a normal play, the same journal no longer fits the chart.
    replay.header.practice = Practice{};
    // The changed replay is encoded again so that it can still be read. The expected exit code is
    // therefore 1, for a differing result, and not 2, for a replay that cannot be judged.
    const std::vector<std::uint8_t> bytes = EncodeReplay(replay);
    // The temporary stream closes with this statement, before RunReplay opens the file.
    std::ofstream("normal.zrp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(Run(RunReplay, {"normal.zrp"}), 1) << out;
}

TEST_F(PracticeToolTest, WrongPracticeOptionsExitWithTwo) {
    folder.CopyDat(PlayFixtureDat());
    // 0.45 and 2.05 lie just outside the rates played above, from 0.5 to 2.0. 0.77 lies between
    // them and is refused all the same, so being in range is not enough. The section from 5 to 4
    // ends before it starts, and the last --mods has no value.
    const std::vector<std::string> cases[] = {
        {"--rate", "0.45"}, {"--rate", "2.05"},           {"--rate", "0.77"}, {"--rate", "fast"},
        {"--from", "-1"},   {"--from", "5", "--to", "4"}, {"--mods", "flip"}, {"--mods"},
    };
    for (const std::vector<std::string>& options : cases) {
        // The song and difficulty are valid, so a refusal must come from the practice options.
        std::vector<std::string> args = {"Fixture Song", "0"};
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(Run(RunAutoplay, args), 2) << options[0];
        EXPECT_EQ(out, "");
        EXPECT_NE(err, "") << options[0];
    }
}

} // namespace
