// The leaderboard page in a real browser (headless Chromium): the names and scores it shows, read
// from the DOM the browser built, are the API's; a screenshot is kept in the build folder to look at.
#include "ReadBytes.h"
#include "ServerProcess.h"
#include "SignedClient.h"
#include "TestGame.h"
#include "data/replay/ReplayStore.h"
#include "platform/net/Encoding.h"
#include "tools/Tools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs headless Chromium on `url` with a fresh profile; its standard output.
std::string Chromium(const std::string& profile, const std::string& what, const std::string& url) {
    // `timeout` ends a browser that hangs. `what` is left unquoted because it may hold several
    // switches, so a path inside it needs its own quotes; `profile` and `url` must not contain a
    // single quote.
    const std::string command = "timeout 90 chromium --headless --no-sandbox --disable-gpu "
                                "--disable-background-networking --disable-component-update --disable-sync "
                                "--no-first-run --user-data-dir='" +
                                profile + "' " + what + " '" + url + "' 2>/dev/null";
    std::string out;
    // If the shell cannot be started the result is empty, the same as for a browser that printed
    // nothing.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

TEST(WebPageTest, TheBoardInABrowserShowsTheApisScores) {
    if (std::system("command -v chromium >/dev/null") != 0) {
        GTEST_SKIP() << "no chromium (./check installs it)";
    }
    TempGameFolder folder;
    folder.CopyDat(PlayFixtureDat());
    // Keeps the tool's own output out of the test's log.
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunAutoplay({"Fixture Song", "0", "--record", "demo.zrp"}), 0);
    testing::internal::GetCapturedStdout();
    Replay replay;
    std::string problem;
    ASSERT_EQ(ReadReplayFile("demo.zrp", replay, problem), ReplayStatus::Read);
    // The chart's hash is taken from the recorded replay, so the upload, the API query and the
    // page address all name the chart that was played.
    const std::string hash = ToHex(replay.header.chart.data(), replay.header.chart.size());

    const fs::path data = fs::temp_directory_path() / ("zelvonia-web-test-" + std::to_string(getpid()));
    ServerProcess server(data.string(), "");
    ASSERT_TRUE(server.Ready());
    // Each client makes its own key, so the server sees two players.
    SignedClient aki(server.Port());
    SignedClient mio(server.Port());
    const std::string chart = ReadBytes("dat/music/Fixture Song/Fixture Song/score/easy.csv");
    // The chart is uploaded before the scores: a score request carries no hash, only a name and
    // the replay.
    ASSERT_EQ(aki.Post("/api/charts", json{{"hash", hash},
                                           {"title", "Fixture Song"},
                                           {"difficulty", 0},
                                           {"offsetFrames", 0},
                                           {"lengthSeconds", 10.0},
                                           {"chart", Base64(chart)},
                                           {"replay", Base64(ReadBytes("demo.zrp"))}}
                                          .dump())
                  .status,
              201);
    const std::string body = Base64(ReadBytes("demo.zrp"));
    // The name holds characters that HTML must escape, to show that the page prints them as text.
    ASSERT_EQ(aki.Post("/api/scores", json{{"name", "Aki & <Co>"}, {"replay", body}}.dump()).status, 200);
    ASSERT_EQ(mio.Post("/api/scores", json{{"name", "Mio"}, {"replay", body}}.dump()).status, 200);
    const json board = aki.Get("/api/leaderboard?chart=" + hash + "&difficulty=0").body;
    ASSERT_EQ(board["entries"].size(), 2U);

    const std::string profile =
        (fs::temp_directory_path() / ("zelvonia-chromium-" + std::to_string(getpid()))).string();
    const std::string page = server.Url() + "/charts/" + hash + "/0";
    // --dump-dom prints the document as the browser has it after loading, not the source the
    // server sent.
    const std::string dom = Chromium(profile, "--dump-dom", page);
    // Rows of the board as the browser has them: name, then score.
    const std::regex row(
        R"(<a href="/players/[0-9a-f]{64}">([^<]*)</a></td><td class="n score">([0-9,]+)</td>)");
    // Matches are collected in page order, so the comparison below also checks the ranking.
    std::vector<std::pair<std::string, int>> shown;
    for (auto match = std::sregex_iterator(dom.begin(), dom.end(), row); match != std::sregex_iterator();
         ++match) {
        std::string digits = (*match)[2];
        // The page groups digits, so "1,234,567" has to become 1234567 before stoi, which would
        // stop at the first comma.
        std::erase(digits, ',');
        shown.emplace_back((*match)[1], std::stoi(digits));
    }
    // Stops the test on a mismatch, since the loop uses one index for both lists. A change to the
    // row's markup shows up here as too few matches, with the DOM printed.
    ASSERT_EQ(shown.size(), board["entries"].size()) << dom;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // The dumped DOM holds names in escaped form, so the API's name is escaped to match. The
        // ampersand goes first; done last, it would escape the ampersands that the other two
        // replacements put in.
        const std::string escaped = std::regex_replace(
            std::regex_replace(
                std::regex_replace(board["entries"][i]["name"].get<std::string>(), std::regex("&"), "&amp;"),
                std::regex("<"), "&lt;"),
            std::regex(">"), "&gt;");
        EXPECT_EQ(shown[i].first, escaped);
        EXPECT_EQ(shown[i].second, board["entries"][i]["finalScore"].get<int>());
    }

    const fs::path shots = fs::path(ZELVONIA_BINARY_DIR) / "screenshots";
    fs::create_directories(shots);
    // The screenshot's path is quoted here because Chromium() passes the switches on as they are.
    Chromium(profile, "--window-size=900,600 --screenshot='" + (shots / "server-board.png").string() + "'",
             page);
    Chromium(profile, "--window-size=900,600 --screenshot='" + (shots / "server-charts.png").string() + "'",
             server.Url() + "/");
    EXPECT_TRUE(fs::exists(shots / "server-board.png"));
    // The profile served all three browser runs and is removed only after the last; the
    // screenshots stay.
    fs::remove_all(profile);
    fs::remove_all(data);
}

} // namespace
