// --autoplay --record and --replay: the automatic player's replay re-judges to its result; a journal
// changed on the way is caught at its first differing update; a replay that cannot be re-judged says why.
#include "TestGame.h"
#include "ToolRun.h"
#include "data/replay/ReplayStore.h"
#include "platform/files/AtomicFile.h"
#include "tools/Tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class ReplayToolTest : public testing::Test {
protected:
    ReplayToolTest() { folder.CopyDat(PlayFixtureDat()); }
    int Run(int (*tool)(const std::vector<std::string>&), const std::vector<std::string>& args) {
        const int code = run(tool, args);
        out = run.out;
        err = run.err;
        return code;
    }
    // The automatic player's replay of the fixture's chart, kept in demo.zrp.
    Replay Recorded(std::vector<std::string> args) {
        args.insert(args.end(), {"--record", "demo.zrp"});
        EXPECT_EQ(Run(RunAutoplay, args), 0) << err;
        Replay replay;
        std::string problem;
        EXPECT_EQ(ReadReplayFile("demo.zrp", replay, problem), ReplayStatus::Read) << problem;
        return replay;
    }
    void Write(const std::string& path, const Replay& replay) {
        const std::vector<std::uint8_t> bytes = EncodeReplay(replay);
        std::string problem;
        ASSERT_TRUE(ReplaceFileAtomically(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), problem));
    }

    TempGameFolder folder;
    ToolRun run;
    std::string out;
    std::string err;
};

TEST_F(ReplayToolTest, TheAutomaticPlayersReplayReJudgesToItsResult) {
    const Replay replay = Recorded({"Fixture Song", "0", "--speed", "1.5"});
    const std::string autoplay = out;
    EXPECT_EQ(Run(RunReplay, {"demo.zrp"}), 0) << err;
    EXPECT_EQ(out, autoplay) << "the same JSON";
    EXPECT_EQ(replay.header.speed, 1.5);
    EXPECT_EQ(replay.judgements.size(), 10U);
}

TEST_F(ReplayToolTest, AChangedJournalOrResultIsCaughtAtItsFirstDifference) {
    const Replay replay = Recorded({"Fixture Song", "0"});
    ASSERT_FALSE(replay.judgements.empty());

    // The first press taken back: that note is judged later or not at all.
    Replay unpressed = replay;
    const ReplayJudgement first = replay.judgements.front();
    for (std::uint32_t frame = first.frame; frame < first.frame + 3 && frame < unpressed.frames.size();
         ++frame) {
        unpressed.frames[frame] = WithLaneState(unpressed.frames[frame], first.lane, LaneStateOf(0, 2));
    }
    Write("unpressed.zrp", unpressed);
    EXPECT_EQ(Run(RunReplay, {"unpressed.zrp"}), 1);
    EXPECT_NE(err.find("at update " + std::to_string(first.frame) + ":"), std::string::npos) << err;

    Replay boasting = replay;
    boasting.header.result.score += 1000;
    Write("boasting.zrp", boasting);
    EXPECT_EQ(Run(RunReplay, {"boasting.zrp"}), 1);
    EXPECT_NE(err.find("differs from the one the replay states"), std::string::npos) << err;
}

TEST_F(ReplayToolTest, AReplayThatCannotBeReJudgedSaysWhy) {
    const Replay replay = Recorded({"Fixture Song", "0"});
    Replay otherSong = replay;
    otherSong.header.title = "Gone";
    Write("gone.zrp", otherSong);
    Replay otherChart = replay;
    otherChart.header.difficulty = 3;
    Write("expert.zrp", otherChart);
    Replay endless = replay;
    endless.frames.resize(ReplayFrameLimit - 1);
    Write("endless.zrp", endless);
    folder.WriteFile("other.zrp", "ZLVR\x07");

    const struct {
        const char* file;
        const char* says;
    } table[] = {
        {"missing.zrp", "no such file"},
        {"other.zrp", "first bytes"},
        {"gone.zrp", "\"Gone\" is missing"},
        {"expert.zrp", "difficulty 3) is missing"},
        {"endless.zrp", "more updates than a play of its chart can take"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(Run(RunReplay, {row.file}), 2) << row.file;
        EXPECT_NE(err.find(row.says), std::string::npos) << row.file << ": " << err;
        EXPECT_TRUE(out.empty()) << row.file;
    }
}

} // namespace
