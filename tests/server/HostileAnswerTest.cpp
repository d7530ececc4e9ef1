// The game's side against answers a score server should never give: wrong types, a server failing
// on its own side, a proxy's or a wrong URL's pages. None crashes the game or --submit, and none but
// the server's word that the replay is invalid gives a play up.
#include "CapturedTool.h"
#include "HostileServer.h"
#include "TestGame.h"
#include "data/replay/ReplayStore.h"
#include "online/OnlinePlayer.h"
#include "online/OnlineService.h"
#include "online/Outbox.h"
#include "tools/Tools.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace {

using nlohmann::json;
using Outcome = SubmitAnswer::Outcome;

// The reason is what makes this a refusal: a 422 without it, or with it inside an array, is a
// Retry in the cases below.
const json InvalidReplay = {
    {"accepted", false}, {"error", "the replay does not re-judge"}, {"reason", "invalid-replay"}};

// One canned answer and the outcome the client must draw from it; what names the case in failure
// messages.
struct AnswerCase {
    const char* what;
    CannedAnswer answer;
    Outcome outcome;
};

// Every answer the client may meet, and what it makes of it.
const std::vector<AnswerCase>& Answers() {
    // Three tests go through this list, so a new row has to hold in each of them. An Accepted row
    // must give place 3, the number the submission test compares with. The place past any int,
    // 18446744073709551615, is the largest unsigned 64-bit value.
    static const std::vector<AnswerCase> cases = {
        {"accepted with a place", {200, R"({"accepted":true,"place":3})", {}}, Outcome::Accepted},
        {"accepted as a string", {200, R"({"accepted":"yes","place":1})", {}}, Outcome::Retry},
        {"a place as a string", {200, R"({"accepted":true,"place":"1"})", {}}, Outcome::Retry},
        {"a place below 1", {200, R"({"accepted":true,"place":-1})", {}}, Outcome::Retry},
        {"a place past any int",
         {200, R"({"accepted":true,"place":18446744073709551615})", {}},
         Outcome::Retry},
        {"a place as a real", {200, R"({"accepted":true,"place":1e99})", {}}, Outcome::Retry},
        {"an array", {200, "[]", {}}, Outcome::Retry},
        {"no JSON", {200, "<html>welcome</html>", {}}, Outcome::Retry},
        {"an error of a number", {422, R"({"accepted":false,"error":5})", {}}, Outcome::Retry},
        {"the server's own failure as a 4xx",
         {422, R"({"accepted":false,"error":"the replay could not be re-judged"})", {}},
         Outcome::Retry},
        {"a clock the server finds wrong",
         {401, R"({"accepted":false,"error":"the timestamp is too far"})", {}},
         Outcome::Retry},
        {"a reason of another type",
         {422, R"({"accepted":false,"reason":["invalid-replay"]})", {}},
         Outcome::Retry},
        {"a wrong URL's page", {404, "<html>not found</html>", {}}, Outcome::Retry},
        {"a proxy's size limit", {413, "<html>too large</html>", {}}, Outcome::Retry},
        {"a bad request with no reason", {400, R"({"error":"bad"})", {}}, Outcome::Retry},
        {"a redirect", {302, "", {{"Location", "http://127.0.0.1:1/"}}}, Outcome::Retry},
        {"a failing server", {500, R"({"error":"storage"})", {}}, Outcome::Retry},
        {"a chart asked for as a string", {409, R"({"needChart":"yes"})", {}}, Outcome::Retry},
        {"a chart asked for again and again", {409, R"({"needChart":true})", {}}, Outcome::Retry},
        {"the replay refused as invalid", {422, InvalidReplay.dump(), {}}, Outcome::Refused},
    };
    return cases;
}

// Records a replay by autoplay before each test and points the game at the hostile server twice:
// through system.ini for the tools run by RunCaptured, and through settings for the classes the
// tests call directly.
class HostileAnswerTest : public testing::Test {
protected:
    HostileAnswerTest() {
        folder.CopyDat(PlayFixtureDat());
        const CapturedTool run = RunCaptured(RunAutoplay, {"Fixture Song", "0", "--record", "demo.zrp"});
        EXPECT_EQ(run.code, 0) << run.err;
        std::string problem;
        // The replay is read back by the relative name the autoplay run was given, so both must
        // work in the same folder.
        EXPECT_EQ(ReadReplayFile("demo.zrp", replay, problem), ReplayStatus::Read) << problem;
        folder.WriteFile("system.ini", "[Config]\nWIN_STYLE=3\nWIN_STYLE_ASKING=0\nONLINE=1\nSERVER=" +
                                           hostile.Url() + "\nPLAYER_NAME=Aki\n");
        settings.online = true;
        settings.server = hostile.Url();
        settings.playerName = "Aki";
    }

    // Members are destroyed in reverse order, so the folder outlives the server and the rest
    // declared below it.
    TempGameFolder folder;
    HostileServer hostile;
    Replay replay;
    Settings settings;
};

TEST_F(HostileAnswerTest, OnlyAValidVerdictEndsASubmission) {
    std::string problem;
    auto client = ClientOfPlayer(settings, problem);
    ASSERT_TRUE(client) << problem;
    const ChartUpload chart{std::string(64, 'a'), "Fixture Song", 0, 0, 10.0, "chart"};
    for (const AnswerCase& c : Answers()) {
        // The server repeats this answer to every request until another is set, so a client that
        // asks again, as after needChart, meets the same one and must still come to an end.
        hostile.Answer(c.answer);
        // The same client goes through all the cases, so one bad answer must not spoil how it
        // judges the next.
        const SubmitAnswer answer = client->Submit(EncodeReplay(replay), chart);
        EXPECT_EQ(answer.outcome, c.outcome) << c.what << ": " << answer.json;
        // A place counts only with Accepted; otherwise it stays 0, even where the answer held a
        // number.
        EXPECT_EQ(answer.place, c.outcome == Outcome::Accepted ? 3 : 0) << c.what;
    }
    hostile.Answer({503, R"({"error":"busy"})", {{"Retry-After", "120"}}});
    const SubmitAnswer busy = client->Submit(EncodeReplay(replay), chart);
    EXPECT_EQ(busy.outcome, Outcome::Retry);
    // The pause from the Retry-After header reaches the caller in seconds, while the outcome is an
    // ordinary Retry.
    EXPECT_EQ(busy.retryAfterSeconds, 120);
}

TEST_F(HostileAnswerTest, SubmitExitsByTheVerdictAndNeverCrashes) {
    for (const AnswerCase& c : Answers()) {
        hostile.Answer(c.answer);
        const CapturedTool run = RunCaptured(RunSubmit, {"demo.zrp"});
        // The exit code is 0 for accepted, 1 for refused for good and 2 for whatever may be tried
        // again.
        const int expected = c.outcome == Outcome::Accepted ? 0 : c.outcome == Outcome::Refused ? 1 : 2;
        EXPECT_EQ(run.code, expected) << c.what << ": " << run.out << run.err;
        // With exceptions turned off, parse gives a discarded value for bad JSON, and is_object is
        // false for it, so the check fails without ending the test.
        EXPECT_TRUE(json::parse(run.out, nullptr, false).is_object()) << c.what << ": " << run.out;
    }
}

TEST_F(HostileAnswerTest, ThePlayStaysInTheOutboxUnlessTheReplayIsInvalid) {
    for (const AnswerCase& c : Answers()) {
        // An accepted play has no reason to wait in the outbox, so its row has nothing to show
        // here.
        if (c.outcome == Outcome::Accepted) {
            continue;
        }
        hostile.Answer(c.answer);
        // A fresh start each time: what a crash would have left is sent again first.
        OnlineService online(settings);
        const int ticket = online.Submit(EncodeReplay(replay), replay.header);
        ASSERT_GE(ticket, 0);
        // Submit only hands the play over and returns a ticket; the outbox and the stage mean
        // something only after Settle has seen the work come to rest.
        ASSERT_TRUE(online.Settle(std::chrono::seconds(20))) << c.what;
        const bool refused = c.outcome == Outcome::Refused;
        // The same replay is submitted in each case, yet one play waits and not one more per case.
        // The refused case empties the outbox.
        EXPECT_EQ(Outbox::Waiting().size(), refused ? 0U : 1U) << c.what;
        EXPECT_EQ(online.StateOf(ticket).stage,
                  refused ? SubmitState::Stage::Refused : SubmitState::Stage::Queued)
            << c.what;
    }
}

TEST_F(HostileAnswerTest, ABusyServersPauseIsKept) {
    hostile.Answer({503, R"({"error":"busy"})", {{"Retry-After", "60"}}});
    OnlineService online(settings);
    ASSERT_GE(online.Submit(EncodeReplay(replay), replay.header), 0);
    ASSERT_TRUE(online.Settle(std::chrono::seconds(10)));
    EXPECT_EQ(hostile.Requests(), 1);
    // The game's own first pause is 5 s; the server asked for a minute.
    std::this_thread::sleep_for(std::chrono::seconds(7));
    // After 7 s the 5 s pause is over and the 60 s one is not, so a second request by now would
    // mean that Retry-After was ignored.
    EXPECT_EQ(hostile.Requests(), 1) << "sent again before the pause the server asked for";
    EXPECT_EQ(Outbox::Waiting().size(), 1U);
}

TEST_F(HostileAnswerTest, AFailingBoardIsAskedForRarelyAndOneRequestAtATime) {
    hostile.Answer({500, R"({"error":"storage"})", {}});
    OnlineService online(settings);
    const OnlineService::BoardKey key{std::string(64, 'a'), 0};
    // Every frame of 1.5 s asks, as the select screen does with the board open.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < end) {
        online.WantBoard(key);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // 1500 ms at 16 ms a frame makes some ninety calls to WantBoard, and they must come to one
    // request: a failure has to be remembered, not asked about again in the next frame.
    EXPECT_EQ(hostile.Requests(), 1);
    EXPECT_EQ(hostile.MostAtOnce(), 1);
    // A failed board is absent rather than empty, and BoardFailing is what tells the caller of the
    // failure.
    EXPECT_FALSE(online.Board(key));
    EXPECT_TRUE(online.BoardFailing());
}

TEST_F(HostileAnswerTest, ABoardIsReadOnlyWhenEveryFieldIsOfItsType) {
    json rows = json::array();
    // 3000 names of 200 letters make an answer of over 600,000 bytes, of which the limit of 10
    // passed below keeps ten entries.
    for (int place = 1; place <= 3000; ++place) {
        rows.push_back({{"place", place}, {"name", std::string(200, 'W')}, {"finalScore", 1000}});
    }
    const json big = {{"entries", rows}, {"player", nullptr}};
    const auto board = BoardView::OfAnswer({200, big.dump(), "", 0}, 10);
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->known);
    EXPECT_EQ(board->top.size(), 10U);
    // A null player is valid and means no entry of one's own, shown by place 0.
    EXPECT_EQ(board->own.place, 0);

    // A 404 with the server's own JSON error is a real answer: there is a board, but the chart is
    // not known. A 404 with an HTML page, in the list below, gives no board.
    const auto unknown =
        BoardView::OfAnswer({404, R"({"error":"the server does not know this chart"})", "", 0}, 10);
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->known);

    // One field of the wrong type discards the whole answer; no board is made from the entries
    // that could be read.
    const std::vector<std::pair<const char*, HttpReply>> wrong = {
        {"no answer", {0, "", "refused", 0}},
        {"a wrong URL's page", {404, "<html>not found</html>", "", 0}},
        {"a failing server", {500, R"({"entries":[]})", "", 0}},
        {"entries of an object", {200, R"({"entries":{}})", "", 0}},
        {"a place as a string", {200, R"({"entries":[{"place":"1","name":"A","finalScore":1}]})", "", 0}},
        {"a name of a number", {200, R"({"entries":[{"place":1,"name":5,"finalScore":1}]})", "", 0}},
        {"a score below 0", {200, R"({"entries":[{"place":1,"name":"A","finalScore":-5}]})", "", 0}},
        {"an entry of a string", {200, R"({"entries":["A"]})", "", 0}},
        {"an own entry of a string", {200, R"({"entries":[],"player":"A"})", "", 0}},
        {"no JSON", {200, "entries", "", 0}},
    };
    for (const auto& [what, reply] : wrong) {
        EXPECT_FALSE(BoardView::OfAnswer(reply, 10)) << what;
    }
}

TEST_F(HostileAnswerTest, AKeyThatIsNoFileOrIsDamagedIsToldAtOnce) {
    std::filesystem::create_directories("dat");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // key read like a plain file would hang the run.
    ASSERT_EQ(mkfifo("dat/player.key", 0600), 0);
    const auto started = std::chrono::steady_clock::now();
    CapturedTool run = RunCaptured(RunSubmit, {"demo.zrp"});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10))
        << "the FIFO was waited on";
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("player key"), std::string::npos) << run.err;
    EXPECT_EQ(hostile.Requests(), 0);

    std::filesystem::remove("dat/player.key");
    hostile.Answer({200, R"({"accepted":true,"place":1})", {}});
    // This run has to leave a new key file behind, since the stream below opens only a file that
    // exists.
    ASSERT_EQ(RunCaptured(RunSubmit, {"demo.zrp"}).code, 0);
    // The public half is the last of the file's bytes.
    {
        // The block closes the stream, so the changed byte is in the file before the next run
        // reads it.
        std::fstream key("dat/player.key", std::ios::in | std::ios::out | std::ios::binary);
        key.seekg(-1, std::ios::end);
        const char last = static_cast<char>(key.get());
        // get moved past the byte, so the position goes back to overwrite it; a file stream also
        // needs a seek between reading and writing.
        key.seekp(-1, std::ios::end);
        // Flipping the lowest bit always gives another value, whatever the byte was: 0x41 becomes
        // 0x40.
        key.put(static_cast<char>(last ^ 1));
    }
    const int asked = hostile.Requests();
    run = RunCaptured(RunSubmit, {"demo.zrp"});
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("public half does not match"), std::string::npos) << run.err;
    // The count taken after the good run must not rise: a damaged key stops the submission before
    // anything is sent.
    EXPECT_EQ(hostile.Requests(), asked);
}

} // namespace
