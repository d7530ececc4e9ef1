// The game's side against a real server: --submit and --leaderboard from two game folders (two
// players), a tampered replay refused, and no server told apart from a refusal.
#include "CapturedTool.h"
#include "ServerProcess.h"
#include "TestGame.h"
#include "data/replay/ReplayStore.h"
#include "platform/files/AtomicFile.h"
#include "tools/Tools.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sys/stat.h>

namespace {

using nlohmann::json;

class SubmitToolTest : public testing::Test {
protected:
    SubmitToolTest() {
        folder.CopyDat(PlayFixtureDat());
        Capture(RunAutoplay, {"Fixture Song", "0", "--record", "demo.zrp"});
    }
    ~SubmitToolTest() override { std::filesystem::remove_all(data); }

    // The game folder's settings: this server and player.
    void Player(const std::string& server, const std::string& name) {
        folder.WriteFile("system.ini",
                         "[Config]\nWIN_STYLE=3\nWIN_STYLE_ASKING=0\nKEY_0=33\nKEY_1=36\nKEY_2=32\n"
                         "KEY_3=37\nSERVER=" +
                             server + "\nPLAYER_NAME=" + name + "\n");
    }
    int Capture(int (*tool)(const std::vector<std::string>&), const std::vector<std::string>& args) {
        const CapturedTool run = RunCaptured(tool, args);
        out = run.out;
        err = run.err;
        return run.code;
    }
    json Out() const { return json::parse(out, nullptr, false); }

    TempGameFolder folder;
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("zelvonia-submit-test-" + std::to_string(getpid()));
    std::string out;
    std::string err;
};

TEST_F(SubmitToolTest, TwoPlayersSeeEachOthersVerifiedScores) {
    ServerProcess server(data.string(), "");
    ASSERT_TRUE(server.Ready());

    Player(server.Url(), "Aki");
    ASSERT_EQ(Capture(RunSubmit, {"demo.zrp"}), 0) << out << err;
    EXPECT_EQ(Out()["place"], 1);
    struct stat key {};
    ASSERT_EQ(stat("dat/player.key", &key), 0);
    EXPECT_EQ(key.st_mode & 0777, 0600U);

    // The second player: another key in another folder (the key file moved aside stands for it).
    std::filesystem::rename("dat/player.key", "aki.key");
    Player(server.Url(), "Mio");
    ASSERT_EQ(Capture(RunSubmit, {"demo.zrp"}), 0) << out << err;
    EXPECT_EQ(Out()["place"], 2);

    ASSERT_EQ(Capture(RunLeaderboard, {"Fixture Song", "0"}), 0) << err;
    const json board = Out();
    ASSERT_EQ(board["entries"].size(), 2U) << out;
    EXPECT_EQ(board["entries"][0]["name"], "Aki");
    EXPECT_EQ(board["entries"][1]["name"], "Mio");
    EXPECT_EQ(board["player"]["name"], "Mio");
    EXPECT_EQ(board["player"]["place"], 2);

    // A replay claiming more than was played is refused with the reason.
    Replay replay;
    std::string problem;
    ASSERT_EQ(ReadReplayFile("demo.zrp", replay, problem), ReplayStatus::Read);
    replay.header.result.finalScore += 1;
    const auto bytes = EncodeReplay(replay);
    ASSERT_TRUE(ReplaceFileAtomically(
        "boast.zrp", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), problem));
    EXPECT_EQ(Capture(RunSubmit, {"boast.zrp"}), 1);
    EXPECT_NE(Out()
                  .value("error", "")
                  .find("does not re-judge to the score it claims: the re-judged result differs"),
              std::string::npos)
        << out;

    // The key's secret half is never printed.
    EXPECT_EQ(out.find("ZLVKEY"), std::string::npos);
}

TEST_F(SubmitToolTest, NoServerIsToldApartFromARefusal) {
    Player("http://127.0.0.1:" + std::to_string(FreePort()), "Aki");
    EXPECT_EQ(Capture(RunSubmit, {"demo.zrp"}), 2);
    EXPECT_NE(err.find("no answer"), std::string::npos) << err;
    EXPECT_EQ(Capture(RunLeaderboard, {"Fixture Song", "0"}), 2);

    Player("", "Aki");
    EXPECT_EQ(Capture(RunSubmit, {"demo.zrp"}), 2);
    EXPECT_NE(err.find("no score server is set"), std::string::npos) << err;
    EXPECT_EQ(Capture(RunSubmit, {"missing.zrp"}), 2);
}

} // namespace
