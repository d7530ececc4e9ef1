// The game online (ONLINE=1): a play finished in the real scenes is submitted from the result screen
// by the worker thread and its place shown; with the server down it waits in the outbox, and a later
// start of the game delivers it.
#include "DrawnCalls.h"
#include "HostileServer.h"
#include "MenuFixture.h"
#include "ServerProcess.h"
#include "TestAssets.h"
#include "TestGame.h"
#include "TestKeys.h"
#include "core/Scene.h"
#include "core/settings/Settings.h"
#include "input/Input.h"
#include "online/OnlineService.h"
#include "online/Outbox.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace {

class OnlinePlayTest : public testing::Test {
protected:
    OnlinePlayTest() { OpenGame(); }
    // A game folder of its own (the one before is gone) with the song Alpha.
    void OpenGame() {
        game.reset();
        game.emplace();
        EXPECT_TRUE(WriteStandInAssets(game->Folder().Path()));
        menus::SongToWrite alpha;
        alpha.title = "Alpha";
        alpha.charts[0] = "100,0,0,0,4\n120,1,0,0,4\n";
        menus::WriteSong(alpha);
    }
    ~OnlinePlayTest() override { std::filesystem::remove_all(data); }

    void Online(const std::string& server, const std::string& name = "Aki") {
        game->Folder().WriteFile("system.ini",
                                 "[Config]\nWIN_STYLE=3\nWIN_STYLE_ASKING=0\nKEY_0=33\nKEY_1=36\n"
                                 "KEY_2=32\nKEY_3=37\nONLINE=1\nSERVER=" +
                                     server + "\nPLAYER_NAME=" + name + "\n");
    }
    // Z until the select screen is on top (from the title or the result), then its opening.
    bool ZToSelect() {
        const bool reached = game->StepUntil(
            [&] {
                game->Press(KeyZ);
                return game->TopSceneId() == SceneIdSelect;
            },
            600);
        game->Step(80);
        return reached;
    }
    // From the title to the result of a play of Alpha in which nothing is pressed.
    void PlayToResult() {
        game->Start();
        ASSERT_TRUE(ZToSelect());
        game->Press(KeyZ);
        game->Step();
        game->Press(KeyZ);
        ASSERT_TRUE(game->StepUntil([&] { return game->TopSceneId() == SceneIdClear; }, 1200));
    }
    // Steps (letting the worker thread answer) until the text is on screen.
    bool ShowsSoon(const std::string& text) {
        for (int i = 0; i < 600; ++i) {
            game->Step();
            if (menus::FindText(game->Backend().PresentedDraws(), text) != nullptr) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::optional<TestGame> game; // one at a time, as the platform is one
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("zelvonia-online-test-" + std::to_string(getpid()));
};

TEST_F(OnlinePlayTest, APlayIsSubmittedAndItsPlaceShown) {
    ServerProcess server(data.string(), "");
    ASSERT_TRUE(server.Ready());
    Online(server.Url());
    PlayToResult();
    EXPECT_TRUE(ShowsSoon("SUBMITTED \u00B7 #1"));
    EXPECT_TRUE(Outbox::Waiting().empty());

    // Back on the select screen, L turns the song's panel to the chart's board.
    ASSERT_TRUE(ZToSelect());
    EXPECT_EQ(menus::FindText(game->Backend().PresentedDraws(), "ONLINE TOP 10"), nullptr);
    game->Press(KeyL);
    EXPECT_TRUE(ShowsSoon("ONLINE TOP 10"));
    EXPECT_TRUE(ShowsSoon("Aki"));
    EXPECT_TRUE(ShowsSoon("YOU  #1  0"));
}

TEST_F(OnlinePlayTest, WithTheServerDownThePlayIsQueuedAndDeliveredAtTheNextStart) {
    const int port = FreePort();
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    Online(url);
    PlayToResult();
    EXPECT_TRUE(ShowsSoon("OFFLINE \u00B7 QUEUED"));
    ASSERT_EQ(Outbox::Waiting().size(), 1U);

    ServerProcess server(data.string(), "", {"--port", std::to_string(port)});
    ASSERT_TRUE(server.Ready());
    Settings settings;
    settings.online = true;
    settings.server = url;
    {
        OnlineService restarted(settings);
        EXPECT_TRUE(restarted.Settle(std::chrono::seconds(30)));
    }
    EXPECT_TRUE(Outbox::Waiting().empty());
    httplib::Client web("127.0.0.1", port);
    const auto charts = web.Get("/");
    ASSERT_TRUE(charts);
    EXPECT_NE(charts->body.find("Alpha"), std::string::npos);
}

// Two players, each with a game folder and key of their own, one server: each plays, the game
// submits it, and each sees the other's verified score on the select screen's top 10 (L). The first
// player comes back after the second has played: a fresh folder holding the first one's key.
TEST_F(OnlinePlayTest, TwoPlayersSeeEachOthersScoresOnTheSelectScreen) {
    ServerProcess server(data.string(), "");
    ASSERT_TRUE(server.Ready());
    Online(server.Url(), "Aki");
    PlayToResult();
    ASSERT_TRUE(ShowsSoon("SUBMITTED \u00B7 #1"));
    const std::string akiKey = game->Folder().ReadFile("dat/player.key");
    ASSERT_FALSE(akiKey.empty());

    OpenGame();
    Online(server.Url(), "Mio");
    PlayToResult();
    ASSERT_TRUE(ShowsSoon("SUBMITTED \u00B7 #2")) << "an equal score ranks after the earlier one";
    ASSERT_TRUE(ZToSelect());
    game->Press(KeyL);
    EXPECT_TRUE(ShowsSoon("Aki"));
    EXPECT_TRUE(ShowsSoon("Mio"));
    EXPECT_TRUE(ShowsSoon("YOU  #2  0"));

    OpenGame();
    Online(server.Url(), "Aki");
    game->Folder().WriteFile("dat/player.key", akiKey);
    ASSERT_EQ(::chmod("dat/player.key", 0600), 0);
    game->Start();
    ASSERT_TRUE(ZToSelect());
    game->Press(KeyL);
    EXPECT_TRUE(ShowsSoon("Mio"));
    EXPECT_TRUE(ShowsSoon("YOU  #1  0"));
}

// A server that fails, then one that sends thousands of rows with names wider than their column: the
// panel says there is no answer, then shows ten rows, each name cut between letters to fit.
TEST_F(OnlinePlayTest, TheBoardSaysWhenThereIsNoAnswerAndShowsTenRowsClipped) {
    HostileServer hostile;
    hostile.Answer({500, R"({"error":"storage"})", {}});
    Online(hostile.Url());
    game->Start();
    ASSERT_TRUE(ZToSelect());
    game->Press(KeyL);
    EXPECT_TRUE(ShowsSoon("NO ANSWER"));

    std::string wide;
    for (int i = 0; i < 20; ++i) {
        wide += "\u6F22";
    }
    nlohmann::json rows = nlohmann::json::array();
    for (int place = 1; place <= 3000; ++place) {
        rows.push_back(
            {{"place", place}, {"name", place == 1 ? wide : std::string(200, 'W')}, {"finalScore", 5}});
    }
    hostile.Answer({200, nlohmann::json{{"entries", rows}, {"player", nullptr}}.dump(), {}});
    ASSERT_TRUE(ShowsSoon("YOU  NOT RANKED"));
    const auto& draws = game->Backend().PresentedDraws();
    const auto count = [&](const std::string& text) {
        return std::count_if(draws.begin(), draws.end(),
                             [&](const DrawCall& call) { return call.text == text; });
    };
    EXPECT_EQ(count(std::string(16, 'W')), 9);
    EXPECT_EQ(count(wide.substr(0, 8 * 3)), 1) << "a wide letter takes two of the column's sixteen";
    EXPECT_EQ(count("10"), 1);
    EXPECT_EQ(count("11"), 0);
}

} // namespace
