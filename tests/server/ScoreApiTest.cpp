// The score server's API, on SQLite and on PostgreSQL (when the test script has started one and
// named it in ZELVONIA_TEST_POSTGRES): a real server process re-judging real replays with the game.
// One table of refusals, each answered with its 4xx and nothing stored; accepted scores ranked.
#include "ReadBytes.h"
#include "ServerProcess.h"
#include "SignedClient.h"
#include "TestGame.h"
#include "data/replay/ChartDigest.h"
#include "data/replay/ReplayStore.h"
#include "platform/net/Encoding.h"
#include "store/PostgresDatabase.h"
#include "store/SqlStore.h"
#include "store/SqliteDatabase.h"
#include "store/StoreSql.h"
#include "tools/Tools.h"

#include <gtest/gtest.h>
#include <pqxx/pqxx>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

using nlohmann::json;

// Builds the string from the two iterators, so a zero byte inside the replay does not end it
// early. Tests use it to send a Replay they have altered.
std::string ReplayBytes(const Replay& replay) {
    const auto bytes = EncodeReplay(replay);
    return {bytes.begin(), bytes.end()};
}

// The fixture song's chart and the automatic player's replay of it, made once.
struct Material {
    std::string chart;
    // Hex digits, as the API's bodies and addresses carry it, taken from the replay's header.
    std::string hash;
    // The decoded form. Tests copy it, change one thing and encode the copy again with
    // ReplayBytes.
    Replay replay;
    // The file's bytes as recorded, not encoded again, for tests that send the play unaltered.
    std::string replayBytes;
};

// Records the play on the first call and hands out the same object from then on, so tests must
// copy before altering. The checks inside do not stop the recording: if one fails, it is reported
// once, by the test that called first, and later tests get the same incomplete material.
// Everything is read into memory before the temporary folder goes out of scope.
const Material& Made() {
    static const Material material = [] {
        Material made;
        TempGameFolder folder;
        folder.CopyDat(PlayFixtureDat());
        // Keeps the tool's own output out of the test log. The capture has to be ended by the
        // matching call after the run, before another capture can start.
        testing::internal::CaptureStdout();
        const int code = RunAutoplay({"Fixture Song", "0", "--record", "demo.zrp"});
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0);
        std::string problem;
        EXPECT_EQ(ReadReplayFile("demo.zrp", made.replay, problem), ReplayStatus::Read) << problem;
        made.replayBytes = ReadBytes("demo.zrp");
        made.chart = ReadBytes("dat/music/Fixture Song/Fixture Song/score/easy.csv");
        made.hash = ToHex(made.replay.header.chart.data(), made.replay.header.chart.size());
        // The hash in the replay's header has to agree with one worked out from the chart's bytes,
        // or uploads built from this material would be refused. The 0 and 10.0 go into the digest
        // too and are the values ChartBody sends as offsetFrames and lengthSeconds, so change them
        // together.
        const ChartDigest digest = DigestOfChart(reinterpret_cast<const std::uint8_t*>(made.chart.data()),
                                                 made.chart.size(), 0, 10.0);
        EXPECT_EQ(made.hash, ToHex(digest.data(), digest.size()));
        return made;
    }();
    return material;
}

// The hash is passed in rather than worked out from the chart, so that a test can send a pair that
// does not match. Chart and replay travel as Base64 because JSON strings must be valid UTF-8,
// which raw bytes need not be.
std::string ChartBody(const std::string& chart, const std::string& hash,
                      const std::string& title = "Fixture Song",
                      const std::string& replay = Made().replayBytes, int difficulty = 0) {
    return json{
        {"hash", hash},          {"title", title},         {"difficulty", difficulty}, {"offsetFrames", 0},
        {"lengthSeconds", 10.0}, {"chart", Base64(chart)}, {"replay", Base64(replay)}}
        .dump();
}

// Carries no score: the server takes it from the replay, and a body with a "score" field is
// refused as having an unknown field.
std::string ScoreBody(const std::string& replay, const std::string& name = "Aki") {
    return json{{"name", name}, {"replay", Base64(replay)}}.dump();
}

// Each test runs once per store, against a server process of its own with two players, aki and
// mio. SetUp picks the store and starts the server, a test may call Start again for other limits,
// and TearDown stops the server before it clears what was stored.
class ScoreApiTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // An empty `database` means SQLite to the rest of the fixture. That is why a PostgreSQL
        // run without a database is skipped here: carried on, it would test SQLite a second time
        // under the wrong name. The skip leaves SetUp before a server is started, and TearDown
        // copes with that.
        database = std::string(GetParam()) == "postgresql" ? Postgres() : "";
        if (std::string(GetParam()) == "postgresql" && database.empty()) {
            GTEST_SKIP()
                << "ZELVONIA_TEST_POSTGRES names no database (tests/server/with_postgres.sh sets it)";
        }
        Start();
    }
    static std::string Postgres() {
        // getenv gives null for an unset variable, and a std::string must not be made from null.
        const char* url = std::getenv("ZELVONIA_TEST_POSTGRES");
        return url ? url : "";
    }
    // Restarts the server on the same data, so charts and scores stored before remain. The clients
    // are replaced as well, since the port may differ, and they come with new keys: aki after a
    // restart is a new player with nothing used up. `extra` replaces the default options as a
    // whole, so a caller has to repeat the limits it still wants.
    void Start(std::vector<std::string> extra = {"--key-limit", "1000", "--address-limit", "0"}) {
        server.reset();
        server = std::make_unique<ServerProcess>(data.string(), database, extra);
        ASSERT_TRUE(server->Ready()) << "the server did not start";
        aki = std::make_unique<SignedClient>(server->Port());
        mio = std::make_unique<SignedClient>(server->Port());
    }
    // A database shared between runs starts each test empty.
    void TearDown() override {
        // The server goes first, so that its connections neither hold locks against the DROP nor
        // use files about to be removed.
        server.reset();
        if (!database.empty()) {
            pqxx::connection connection(database);
            // Without a transaction the statement takes effect at once, where pqxx::work would
            // need a commit. It wipes the public schema, so the variable must name a database kept
            // for tests alone.
            pqxx::nontransaction work(connection);
            work.exec("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
        }
        std::filesystem::remove_all(data);
    }
    // Expects 201, which the server gives for a new chart only; a repeated upload gets 200. Call
    // it once per test. The chart counts against aki's quota.
    void UploadChart() {
        const Answer answer = aki->Post("/api/charts", ChartBody(Made().chart, Made().hash));
        ASSERT_EQ(answer.status, 201) << answer.body.dump();
    }
    // Gives only the body, so a refusal looks like a board without "entries". With a player's key
    // the answer's "player" also holds that player's own place.
    json Board(const std::string& player = "") {
        return aki
            ->Get("/api/leaderboard?chart=" + Made().hash + "&difficulty=0" +
                  (player.empty() ? "" : "&player=" + player))
            .body;
    }
    // The database itself, as the server leaves it.
    std::unique_ptr<SqlDatabase> Direct() const {
        // Opens a second connection, past the server. The file name has to match the one the
        // server creates in its data folder.
        if (database.empty()) {
            return std::make_unique<SqliteDatabase>((data / "scores.sqlite").string());
        }
        return std::make_unique<PostgresDatabase>(database);
    }
    // An answer without entries counts as 0, so tests upload the chart first to make sure that
    // there is a board to count. The check with contains is needed because reading a missing key
    // of a const json is undefined.
    std::size_t Stored() {
        const json board = Board();
        return board.contains("entries") ? board["entries"].size() : 0;
    }

    // The process id and the test's name keep runs side by side out of each other's folder. The
    // name can be asked for here because GoogleTest sets the current test before it constructs the
    // fixture.
    std::filesystem::path data = std::filesystem::temp_directory_path() /
                                 ("zelvonia-server-test-" + std::to_string(getpid()) + "-" +
                                  testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string database;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<SignedClient> aki;
    std::unique_ptr<SignedClient> mio;
};

TEST_P(ScoreApiTest, VerifiedScoresAreRankedAndKeptOnePerPlayer) {
    // A replay of a chart the server does not know asks for the chart first.
    Answer answer = aki->Post("/api/scores", ScoreBody(Made().replayBytes));
    EXPECT_EQ(answer.status, 409);
    EXPECT_EQ(answer.body.value("needChart", false), true);
    // The refused score must not have made the server know the chart.
    EXPECT_EQ(aki->Get("/api/charts/" + Made().hash + "/0").status, 404);

    UploadChart();
    // The same body as in UploadChart, answered 200 instead of 201: sending a chart twice is no
    // error, and it stays one chart.
    EXPECT_EQ(aki->Post("/api/charts", ChartBody(Made().chart, Made().hash)).status, 200) << "known already";
    EXPECT_EQ(aki->Get("/api/charts/" + Made().hash + "/0").body.value("title", ""), "Fixture Song");

    answer = aki->Post("/api/scores", ScoreBody(Made().replayBytes));
    ASSERT_EQ(answer.status, 200) << answer.body.dump();
    EXPECT_EQ(answer.body["place"], 1);
    EXPECT_EQ(answer.body["finalScore"], Made().replay.header.result.finalScore);
    EXPECT_EQ(answer.body["best"], true);

    // The same play again, as an outbox resends it: still one score, no better.
    answer = aki->Post("/api/scores", ScoreBody(Made().replayBytes, "Aki R."));
    ASSERT_EQ(answer.status, 200) << answer.body.dump();
    EXPECT_EQ(answer.body["best"], false);

    // A second player's equal score ranks after the earlier one.
    answer = mio->Post("/api/scores", ScoreBody(Made().replayBytes, "Mio'); DROP TABLE scores;--"));
    // The name is 27 bytes long, within the limit of 32, and holds a quote and a statement of its
    // own. It must come back from the board letter for letter, which it would not if it were
    // pasted into the SQL text.
    ASSERT_EQ(answer.status, 200) << answer.body.dump();
    EXPECT_EQ(answer.body["place"], 2);

    const json board = Board(mio->Key());
    ASSERT_EQ(board["entries"].size(), 2U);
    // The resent play was no better, yet the name it carried replaced "Aki": the name follows the
    // latest request, the score the best one.
    EXPECT_EQ(board["entries"][0]["name"], "Aki R.");
    EXPECT_EQ(board["entries"][0]["player"], aki->Key());
    EXPECT_EQ(board["entries"][1]["name"], "Mio'); DROP TABLE scores;--");
    EXPECT_EQ(board["player"]["place"], 2);

    const json scores = aki->Get("/api/players/" + mio->Key()).body;
    ASSERT_EQ(scores["scores"].size(), 1U);
    // The place on the chart's board, not in the player's own list, where the single score would
    // be first.
    EXPECT_EQ(scores["scores"][0]["place"], 2);
    EXPECT_EQ(scores["scores"][0]["title"], "Fixture Song");
}

// Runs a table of requests against one server, each wrong in one respect, and checks after each
// that the board is still empty. The chart is uploaded first, as otherwise the replays would be
// answered with 409 before their content was judged.
TEST_P(ScoreApiTest, RefusalsAreClearAndStoreNothing) {
    UploadChart();
    const Material& made = Made();
    const auto now = static_cast<std::int64_t>(std::time(nullptr));

    Replay boasting = made.replay;
    // Only the claimed result changes. The journal still re-judges to the old score, 1000 less
    // than the header says.
    boasting.header.result.finalScore += 1000;
    Replay unpressed = made.replay;
    const ReplayJudgement first = made.replay.judgements.front();
    // Overwrites one lane in three frames from the first judgement on: if that was at frame 100,
    // then frames 100, 101 and 102. The header keeps its result, so journal and claim no longer
    // agree.
    for (std::uint32_t frame = first.frame; frame < first.frame + 3; ++frame) {
        unpressed.frames[frame] = WithLaneState(unpressed.frames[frame], first.lane, LaneStateOf(0, 2));
    }
    Replay practised = made.replay;
    practised.header.practice.ratePercent = 75;
    std::string otherChart = made.chart;
    // One more newline is enough, since the digest is taken over the file's bytes and not over the
    // notes read from them.
    otherChart += "\n";
    SignedClient forger(server->Port());
    const std::string reusedNonce = FreshNonce();
    // Uses the nonce up in a request that must succeed; only then can the later refusal be due to
    // the nonce. The 0 is accepted as a time here, while a time an hour old is refused below, so
    // it does not reach the server as a timestamp of 0.
    ASSERT_EQ(aki->Post("/api/players", R"({"name":"Aki"})", 0, reusedNonce).status, 200);

    // `send` runs in the loop and not while the table is built, and its lambdas hold the locals
    // above by reference. `says` is a piece of the expected error text, which tells apart refusals
    // sharing a status, such as the several 401s.
    struct Case {
        const char* what;
        std::function<Answer()> send;
        int status;
        const char* says;
        bool invalidReplay = false; // the one refusal after which the game gives the play up
    };
    const std::vector<Case> cases = {
        {"a replay claiming more than it re-judges to",
         [&] { return aki->Post("/api/scores", ScoreBody(ReplayBytes(boasting))); }, 422, "does not re-judge",
         true},
        {"a replay whose journal was changed",
         [&] { return aki->Post("/api/scores", ScoreBody(ReplayBytes(unpressed))); }, 422,
         "does not re-judge", true},
        {"a practice play", [&] { return aki->Post("/api/scores", ScoreBody(ReplayBytes(practised))); }, 422,
         "practice plays", true},
        {"a replay that is no replay", [&] { return aki->Post("/api/scores", ScoreBody("ZLVR garbage")); },
         400, "cannot be read", true},
        {"a forged signature",
         [&] {
             // A valid signature by the forger's own key, sent under aki's. The server has to
             // check it against the key in the header, where it fails. The header is replaced in
             // place, which needs Sign to have set it.
             const std::string body = ScoreBody(made.replayBytes);
             httplib::Headers headers = forger.Sign("/api/scores", body, now, FreshNonce());
             headers.find("X-Zelvonia-Key")->second = aki->Key();
             return aki->PostRaw("/api/scores", body, headers);
         },
         401, "signature does not match"},
        {"a body changed after signing",
         [&] {
             // Signed over the body naming "Aki" but sent with one naming "Mallory". Key, time and
             // nonce are all good, so only a signature that covers the body can catch it.
             httplib::Headers headers =
                 aki->Sign("/api/scores", ScoreBody(made.replayBytes), now, FreshNonce());
             return aki->PostRaw("/api/scores", ScoreBody(made.replayBytes, "Mallory"), headers);
         },
         401, "signature does not match"},
        {"no signature", [&] { return aki->PostRaw("/api/scores", ScoreBody(made.replayBytes), {}); }, 401,
         "not signed"},
        {"a replayed nonce", [&] { return aki->Post("/api/players", R"({"name":"Aki"})", 0, reusedNonce); },
         401, "nonce was used"},
        {"a stale timestamp",
         [&] { return aki->Post("/api/scores", ScoreBody(made.replayBytes), now - 3600); }, 401, "timestamp"},
        {"malformed JSON", [&] { return aki->Post("/api/scores", R"({"name":"Aki","replay":)"); }, 400,
         "not a JSON object"},
        {"an unknown field",
         [&] { return aki->Post("/api/scores", R"({"name":"Aki","replay":"AAAA","score":999999})"); }, 400,
         "unknown field"},
        {"a field of the wrong type",
         [&] { return aki->Post("/api/scores", R"({"name":7,"replay":"AAAA"})"); }, 400, "must be a string"},
        {"a name with a control character",
         [&] { return aki->Post("/api/scores", ScoreBody(made.replayBytes, "A\x01")); }, 400, "printable"},
        {"a name turned around by a direction override",
         [&] { return aki->Post("/api/scores", ScoreBody(made.replayBytes, "Aki\u202Ekcolb")); }, 400,
         "printable"},
        {"a name with a zero-width space",
         [&] {
             // Sent to the players' route, while the names above went with a score: both routes
             // must hold names to the same rule.
             return aki->Post("/api/players", json{{"name", "A\u200Bki"}}.dump());
         },
         400, "printable"},
        {"a name with a non-character",
         [&] {
             // U+FFFF can be written as well-formed UTF-8, so a check of the encoding alone would
             // let it through.
             return aki->Post("/api/players", json{{"name", "Aki\uFFFF"}}.dump());
         },
         400, "printable"},
        {"a name with a C1 control",
         [&] {
             // U+0085 becomes the two bytes C2 85, neither of them below 0x20, so looking for
             // ASCII control bytes would miss it.
             return aki->Post("/api/players", json{{"name", "Aki\u0085"}}.dump());
         },
         400, "printable"},
        {"a name too long",
         [&] { return aki->Post("/api/scores", ScoreBody(made.replayBytes, std::string(33, 'a'))); }, 400,
         "1 to 32 bytes"},
        {"a chart of another hash",
         [&] { return aki->Post("/api/charts", ChartBody(otherChart, made.hash)); }, 422,
         "do not make the hash"},
        {"a chart whose title leaves its folder",
         [&] { return aki->Post("/api/charts", ChartBody(made.chart, made.hash, "../../etc")); }, 400,
         "cannot name a song"},
        {"a 5 MiB body", [&] { return aki->Post("/api/scores", ScoreBody(std::string(5U << 20, 'x'))); }, 413,
         "larger"},
        {"a leaderboard of no chart", [&] { return aki->Get("/api/leaderboard?chart=1%27%20OR%201=1"); }, 400,
         "64 hex digits"},
    };
    for (const Case& c : cases) {
        const Answer answer = c.send();
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body.dump();
        // value() throws on json that is not an object, so the type is asked first; any other body
        // then fails the text check with the case's name.
        const std::string error = answer.body.is_object() ? answer.body.value("error", "") : "";
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        // Error texts go to players and must not tell where the server keeps its files.
        EXPECT_EQ(error.find("/tmp"), std::string::npos) << c.what << " names a path: " << error;
        // Checked both ways: the first four cases must carry the reason, and the others must not,
        // or the game would give up a play that could still be accepted later.
        const bool invalid = answer.body.is_object() && answer.body.value("reason", "") == "invalid-replay";
        EXPECT_EQ(invalid, c.invalidReplay) << c.what << ": " << answer.body.dump();
        EXPECT_EQ(Stored(), 0U) << c.what;
    }
}

// A chart is kept only with a replay of it that re-judges, only when it reads as a chart, and only
// so many per player; the charts are listed a page at a time.
TEST_P(ScoreApiTest, ChartsComeWithAPlayOfThemAndWithinAQuota) {
    // Restarted with room for one chart per player. The three refused uploads come first and
    // UploadChart must still succeed after them, which shows that a refused chart does not use up
    // the quota.
    Start({"--key-limit", "1000", "--address-limit", "0", "--chart-quota", "1"});
    const Material& made = Made();
    Replay boasting = made.replay;
    boasting.header.result.finalScore += 1000;
    const std::string noChart = std::string(200, 'z');
    const ChartDigest digest =
        DigestOfChart(reinterpret_cast<const std::uint8_t*>(noChart.data()), noChart.size(), 0, 10.0);
    // The true hash of the bytes that are no chart, so the upload passes the hash check and is
    // refused for its content.
    const std::string noChartHash = ToHex(digest.data(), digest.size());
    json withoutReplay = json::parse(ChartBody(made.chart, made.hash));
    // Taken from a complete body, so the missing replay is the one thing wrong with it.
    withoutReplay.erase("replay");
    struct Case {
        const char* what;
        std::string body;
        int status;
        const char* says;
    };
    const std::vector<Case> refused = {
        {"a replay that does not re-judge",
         ChartBody(made.chart, made.hash, "Fixture Song", ReplayBytes(boasting)), 422, "does not re-judge"},
        {"bytes that are no chart", ChartBody(noChart, noChartHash), 422, "not a chart"},
        {"no replay", withoutReplay.dump(), 400, "\"replay\" must be a string"},
    };
    for (const Case& c : refused) {
        const Answer answer = aki->Post("/api/charts", c.body);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body.dump();
        EXPECT_NE(answer.body.value("error", "").find(c.says), std::string::npos)
            << c.what << ": " << answer.body.dump();
        // The default of -1 makes an answer without "total" fail instead of passing for 0.
        EXPECT_EQ(aki->Get("/api/charts").body.value("total", -1), 0) << c.what;
    }
    UploadChart();
    // The same file as another difficulty is another chart: past aki's quota of one.
    const Answer over =
        aki->Post("/api/charts", ChartBody(made.chart, made.hash, "Fixture Song", made.replayBytes, 1));
    EXPECT_EQ(over.status, 429) << over.body.dump();
    EXPECT_NE(over.body.value("error", "").find("as many charts"), std::string::npos) << over.body.dump();
    const Answer otherPlay =
        mio->Post("/api/charts", ChartBody(made.chart, made.hash, "Fixture Song", made.replayBytes, 1));
    EXPECT_EQ(otherPlay.status, 422) << otherPlay.body.dump();
    EXPECT_NE(otherPlay.body.value("error", "").find("not a play of this chart"), std::string::npos);

    const json first = aki->Get("/api/charts?limit=1").body;
    EXPECT_EQ(first["charts"].size(), 1U);
    EXPECT_EQ(first["total"], 1);
    // The single chart fills the page of one, and null says that no page follows. An offset past
    // the end gives an empty list, not an error.
    EXPECT_TRUE(first["next"].is_null());
    EXPECT_TRUE(aki->Get("/api/charts?offset=1").body["charts"].empty());
    // 0 and 101 lie just outside the accepted range and are refused rather than quietly corrected.
    EXPECT_EQ(aki->Get("/api/charts?limit=0").status, 400);
    EXPECT_EQ(aki->Get("/api/charts?limit=101").status, 400);
}

TEST_P(ScoreApiTest, ScoresOutliveAKilledServerAndTheSchemaIsMigratedOnce) {
    UploadChart();
    ASSERT_EQ(aki->Post("/api/scores", ScoreBody(Made().replayBytes)).status, 200);
    // Kill gives the server no chance to finish its work, so a score answered with 200 must
    // already be stored by then. The new server finds the schema in place and must keep the rows.
    server->Kill();
    Start();
    EXPECT_EQ(Stored(), 1U);
    EXPECT_EQ(Board()["entries"][0]["player"].get<std::string>().size(), 64U);
}

TEST_P(ScoreApiTest, APlayerOverItsLimitIsAskedToWait) {
    Start({"--key-limit", "5", "--address-limit", "0"});
    int refused = 0;
    for (int i = 0; i < 8; ++i) {
        const Answer answer = aki->Post("/api/players", R"({"name":"Aki"})");
        refused += answer.status == 429 ? 1 : 0;
    }
    // Eight requests at a limit of five: five are served and three refused. The count starts at
    // zero because Start has just given aki a new key.
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(mio->Post("/api/players", R"({"name":"Mio"})").status, 200)
        << "another player is not held back";
}

// Requests carrying a player's key but not their signature are refused before the key's limit is
// charged: nobody but the player can use up their share.
TEST_P(ScoreApiTest, UnsignedRequestsCannotLockAPlayerOut) {
    Start({"--key-limit", "5", "--address-limit", "0"});
    SignedClient mallory(server->Port());
    const std::string body = R"({"name":"Aki"})";
    for (int i = 0; i < 20; ++i) {
        // Signed with mallory's key and a fresh nonce, so the signature is the only reason for
        // refusal. The twenty requests are four times aki's limit; if they were charged to aki,
        // the last request here would get 429.
        httplib::Headers headers = mallory.Sign("/api/players", body, 0, FreshNonce());
        headers.find("X-Zelvonia-Key")->second = aki->Key();
        ASSERT_EQ(mallory.PostRaw("/api/players", body, headers).status, 401);
    }
    EXPECT_EQ(aki->Post("/api/players", body).status, 200);
}

TEST_P(ScoreApiTest, AnAddressBringsOnlySoManyNewPlayers) {
    Start({"--key-limit", "1000", "--address-limit", "0", "--new-player-limit", "3"});
    std::vector<int> statuses;
    for (int i = 0; i < 5; ++i) {
        SignedClient fresh(server->Port());
        statuses.push_back(fresh.Post("/api/players", json{{"name", "P" + std::to_string(i)}}.dump()).status);
    }
    // The first three keys are let in as new players and the fourth and fifth are not. aki has
    // sent nothing since the restart and so counts as new as well.
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429, 429}));
    ASSERT_EQ(aki->Post("/api/players", R"({"name":"Aki"})").status, 429) << "aki is new too";
}

// One name, one player, whatever its case; a play under a taken name is still ranked, marked.
TEST_P(ScoreApiTest, ANameBelongsToOnePlayerWhateverItsCase) {
    // Ä and ä lie outside ASCII, so lowering only A to Z, as SQLite's own lower() does, would take
    // these spellings for different names.
    ASSERT_EQ(aki->Post("/api/players", json{{"name", "Äki"}}.dump()).status, 200);
    EXPECT_EQ(aki->Post("/api/players", json{{"name", "äKI"}}.dump()).status, 200) << "one's own name";
    for (const char* taken : {"äKI", "ÄKI", "äki"}) {
        const Answer answer = mio->Post("/api/players", json{{"name", taken}}.dump());
        EXPECT_EQ(answer.status, 409) << taken;
        EXPECT_NE(answer.body.value("error", "").find("another player"), std::string::npos) << taken;
    }
    UploadChart();
    const Answer answer = mio->Post("/api/scores", ScoreBody(Made().replayBytes, "ÄkI"));
    ASSERT_EQ(answer.status, 200) << answer.body.dump();
    const json board = Board();
    ASSERT_EQ(board["entries"].size(), 1U);
    // The mark is # and the first six digits of the player's key: a key starting with 3fa9c1 gives
    // ÄkI#3fa9c1. The play itself is sound, so it is ranked and not refused.
    EXPECT_EQ(board["entries"][0]["name"], "ÄkI#" + mio->Key().substr(0, 6));
}

TEST_P(ScoreApiTest, AnAddressOverItsLimitIsAskedToWaitWhateverItsKeys) {
    Start({"--key-limit", "1000", "--address-limit", "5"});
    // The start's one readiness request is the first of the five.
    int served = 0;
    // With the readiness request these four make five, the whole allowance, so every request after
    // them must be refused.
    for (int i = 0; i < 4; ++i) {
        served += aki->Get("/api/charts").status == 200 ? 1 : 0;
    }
    EXPECT_EQ(served, 4);
    // Two different keys, neither near its own limit of 1000. The error text has to name the
    // address, to show which of the two limits answered.
    for (SignedClient* client : {aki.get(), mio.get()}) {
        const Answer answer = client->Post("/api/players", R"({"name":"Mio"})");
        EXPECT_EQ(answer.status, 429);
        EXPECT_NE(answer.body.value("error", "").find("from this address"), std::string::npos)
            << answer.body.dump();
    }
    EXPECT_EQ(aki->Get("/api/charts").status, 429) << "reads count too";
}

TEST_P(ScoreApiTest, ADatabaseOfANewerSchemaIsNotServedAndLeftAsItIs) {
    UploadChart();
    ASSERT_EQ(aki->Post("/api/scores", ScoreBody(Made().replayBytes)).status, 200);
    server.reset();
    // Done with the server stopped, so that nothing else is using the database. One above the
    // version this build knows stands for any newer one.
    Direct()->Run(sql::SchemaSet, {std::int64_t{SqlStore::SchemaVersion() + 1}});
    // Not through Start, which demands that the server becomes ready. The checks below read the
    // database directly, as there is no server to ask.
    server = std::make_unique<ServerProcess>(data.string(), database);
    EXPECT_FALSE(server->Ready()) << "the server started on a database it does not know";
    const auto db = Direct();
    EXPECT_EQ(db->Run(sql::SchemaVersion).rows.at(0).at(0), std::to_string(SqlStore::SchemaVersion() + 1));
    EXPECT_EQ(db->Run(sql::ScoreCount).rows.at(0).at(0), "1");
}

// A worker past its time is killed: the player is told, nothing is stored and the server goes on. The
// worker is one that never ends, as no replay short enough for a test takes a second to re-judge.
TEST_P(ScoreApiTest, AWorkerPastItsTimeLimitIsKilledAndNothingStored) {
    const std::filesystem::path spinner = data.string() + "-spinner.sh";
    {
        // The inner block closes the file, and so writes it out, before the server runs it as its
        // worker.
        std::ofstream script(spinner);
        script << "#!/bin/sh\nwhile :; do :; done\n";
    }
    using std::filesystem::perms;
    // Reading is allowed as well as running, because the shell named in the first line has to open
    // the script itself.
    std::filesystem::permissions(spinner, perms::owner_all | perms::group_read | perms::group_exec |
                                              perms::others_read | perms::others_exec);
    // The chart is uploaded with a replay the real judge re-judges.
    UploadChart();
    Start({"--key-limit", "1000", "--address-limit", "0", "--rejudge-seconds", "1", "--judge",
           spinner.string()});
    const auto started = std::chrono::steady_clock::now();
    const Answer answer = aki->Post("/api/scores", ScoreBody(Made().replayBytes));
    // The worker's limit is one second; the wide margin allows for a slow machine and still
    // catches a worker that is never stopped.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
    // The server's own limit, not the replay's fault: the game keeps the play and sends it again.
    EXPECT_EQ(answer.status, 503) << answer.body.dump();
    EXPECT_NE(answer.body.value("error", "").find("beyond its time or memory limit"), std::string::npos)
        << answer.body.dump();
    EXPECT_FALSE(answer.body.contains("reason")) << answer.body.dump();
    EXPECT_EQ(Stored(), 0U);
    EXPECT_EQ(aki->Get("/api/charts").status, 200) << "the server goes on";
    std::filesystem::remove(spinner);
}

// A worker that spins until its processor second is up stands for a heavy replay.
std::filesystem::path Spinner(const std::filesystem::path& data) {
    // Lies beside the data folder and not in it, so TearDown does not remove it and each caller
    // has to. The stream is a temporary and closes at the end of its statement, before the script
    // can be run.
    const std::filesystem::path spinner = data.string() + "-spinner.sh";
    std::ofstream(spinner) << "#!/bin/sh\nwhile :; do :; done\n";
    using std::filesystem::perms;
    std::filesystem::permissions(spinner, perms::owner_all | perms::group_read | perms::group_exec |
                                              perms::others_read | perms::others_exec);
    return spinner;
}

// One worker; one player sends four heavy replays at once, another one a moment later: the fourth
// finds the player's place in the queue full, and the other player's replay goes before the rest.
TEST_P(ScoreApiTest, ReJudgingIsSharedPlayerByPlayer) {
    const auto spinner = Spinner(data);
    // The chart is uploaded with a replay the real judge re-judges.
    UploadChart();
    Start({"--key-limit", "1000", "--address-limit", "0", "--workers", "1", "--rejudge-seconds", "1",
           "--judge", spinner.string(), "--key-cpu", "0", "--address-cpu", "100000"});
    const auto started = std::chrono::steady_clock::now();
    std::mutex mutex;
    std::vector<std::pair<std::string, Answer>> done; // in the order they were answered
    // Runs on several threads at once, so each call has its own HTTP client and shares only the
    // player's signing. The last answer comes after about four runs of a second each, hence the
    // long read timeout. A missing reply becomes status 0 and unreadable JSON a discarded value,
    // since an exception leaving a thread would end the whole test program.
    const auto submit = [&](SignedClient& player, const std::string& who) {
        const std::string body = ScoreBody(Made().replayBytes);
        httplib::Client http("127.0.0.1", server->Port());
        http.set_read_timeout(30);
        const auto reply =
            http.Post("/api/scores", player.Sign("/api/scores", body, std::time(nullptr), FreshNonce()), body,
                      "application/json");
        std::lock_guard lock(mutex);
        done.push_back(
            {who, {reply ? reply->status : 0, reply ? json::parse(reply->body, nullptr, false) : json()}});
    };
    std::vector<std::thread> sends;
    for (int i = 0; i < 4; ++i) {
        sends.emplace_back([&] { submit(*aki, "aki"); });
    }
    // Long enough for aki's four to arrive, and short enough that the first is still in its one
    // second of work, so mio joins while aki's other two wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sends.emplace_back([&] { submit(*mio, "mio"); });
    for (std::thread& send : sends) {
        send.join();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    ASSERT_EQ(done.size(), 5U);
    // The refused replay is answered first because it never waits for the worker. Which of the
    // four it was does not matter, as all are alike.
    EXPECT_EQ(done[0].first, "aki");
    EXPECT_EQ(done[0].second.status, 503);
    EXPECT_NE(done[0].second.body.value("error", "").find("too many replays waiting"), std::string::npos)
        << done[0].second.body.dump();
    // aki's first, then mio's, then aki's two that waited.
    std::vector<std::string> order;
    for (const auto& [who, answer] : done) {
        order.push_back(who);
        // All five get 503, the refused one for the full queue and the others for a worker stopped
        // at its limit, so the order of names is what tells them apart.
        EXPECT_EQ(answer.status, 503) << who << ": " << answer.body.dump();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"aki", "aki", "mio", "aki", "aki"}));
    std::filesystem::remove(spinner);
}

// A player who has used their processor time (two seconds of a one-second share) waits, told for
// how long; another goes on.
TEST_P(ScoreApiTest, APlayersShareOfReJudgingTimeIsBounded) {
    const auto spinner = Spinner(data);
    // The chart is uploaded with a replay the real judge re-judges.
    UploadChart();
    Start({"--key-limit", "1000", "--address-limit", "0", "--rejudge-seconds", "2", "--judge",
           spinner.string(), "--key-cpu", "1", "--address-cpu", "100000"});
    // The first run may start because nothing of the share is used yet, and it then takes two
    // seconds where one is allowed. The second is refused before it runs, with another text. mio
    // comes from the same address but has a share of their own.
    Answer answer = aki->Post("/api/scores", ScoreBody(Made().replayBytes));
    EXPECT_EQ(answer.status, 503);
    EXPECT_NE(answer.body.value("error", "").find("time or memory limit"), std::string::npos)
        << answer.body.dump();
    answer = aki->Post("/api/scores", ScoreBody(Made().replayBytes));
    EXPECT_EQ(answer.status, 503);
    EXPECT_NE(answer.body.value("error", "").find("used its share"), std::string::npos) << answer.body.dump();
    answer = mio->Post("/api/scores", ScoreBody(Made().replayBytes));
    EXPECT_NE(answer.body.value("error", "").find("time or memory limit"), std::string::npos)
        << answer.body.dump();
    std::filesystem::remove(spinner);
}

TEST_P(ScoreApiTest, PagesShowTheScoresWithEveryNameEscaped) {
    UploadChart();
    ASSERT_EQ(aki->Post("/api/scores", ScoreBody(Made().replayBytes, "<script>x()</script>")).status, 200);
    httplib::Client web("127.0.0.1", server->Port());
    const auto board = web.Get("/charts/" + Made().hash + "/0");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->status, 200);
    // Holds for the page as a whole, so the board's page cannot have a plain script tag of its own
    // without breaking this check.
    EXPECT_EQ(board->body.find("<script>"), std::string::npos);
    EXPECT_NE(board->body.find("&lt;script&gt;x()&lt;/script&gt;"), std::string::npos);
    const auto charts = web.Get("/");
    ASSERT_TRUE(charts);
    EXPECT_NE(charts->body.find("Fixture Song"), std::string::npos);
    const auto missing = web.Get("/charts/" + std::string(64, '0') + "/0");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    // The 404 page is included, as error pages must carry the same headers. default-src 'none'
    // stops a browser from running or loading whatever the policy does not allow by name, should
    // an escape ever be missed.
    for (const auto* page : {&board, &charts, &missing}) {
        EXPECT_EQ((*page)->get_header_value("X-Content-Type-Options"), "nosniff");
        EXPECT_NE((*page)->get_header_value("Content-Security-Policy").find("default-src 'none'"),
                  std::string::npos);
    }
    if (database.empty()) {
        struct stat file {};
        ASSERT_EQ(stat((data / "scores.sqlite").c_str(), &file), 0);
        // The mask drops the bits for the file's type. 0600 lets the owner read and write and
        // gives nobody else access. PostgreSQL keeps no such file, hence the condition.
        EXPECT_EQ(file.st_mode & 0777, 0600U) << "the scores are the server's alone";
    }
}

// A play judged at its keys' times is ranked beside one judged at the frames, and the board says which
// is which.
TEST_P(ScoreApiTest, TheBoardsTellHowEachScoreWasJudged) {
    UploadChart();
    Replay keyTimed = Made().replay;
    // Only the flag changes; the claimed result stays and must still re-judge. The two scores are
    // therefore equal, and aki's is entry 0 just because it was sent first.
    keyTimed.header.keyTiming = true;
    const auto keyTimedBytes = EncodeReplay(keyTimed);
    ASSERT_EQ(keyTimedBytes[4], 3) << "format version 3";
    Answer answer =
        aki->Post("/api/scores", ScoreBody(std::string(keyTimedBytes.begin(), keyTimedBytes.end()), "Aki"));
    ASSERT_EQ(answer.status, 200) << answer.body.dump();
    answer = mio->Post("/api/scores", ScoreBody(Made().replayBytes, "Mio"));
    ASSERT_EQ(answer.status, 200) << answer.body.dump();
    const json board = Board();
    ASSERT_EQ(board["entries"].size(), 2U);
    EXPECT_EQ(board["entries"][0]["keyTiming"], true);
    EXPECT_EQ(board["entries"][1]["keyTiming"], false);
    httplib::Client web("127.0.0.1", server->Port());
    const auto page = web.Get("/charts/" + Made().hash + "/0");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("at the key"), std::string::npos);
    EXPECT_NE(page->body.find("at the frame"), std::string::npos);
}

// SetUp compares these words: "postgresql" selects PostgreSQL, and any other value would run on
// SQLite.
INSTANTIATE_TEST_SUITE_P(Stores, ScoreApiTest, testing::Values("sqlite", "postgresql"));

} // namespace
