// What a request may cost the server: bodies capped while they are read (chunked or of a stated
// length), heads and bodies that come too slowly cut off, connections per address capped, and slow
// clients holding no worker that an honest request needs. Counts and times are bounded; all on
// 127.0.0.1.
#include "ServerProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One raw connection to the server, for requests no well-behaved client sends.
class RawConnection {
public:
    // The member hides the function of the same name, hence ::socket. A failed connection does not
    // throw; it leaves connected false.
    explicit RawConnection(int port) : socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { close(socket); }
    // A copy would close the same descriptor a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected; }
    bool Send(const std::string& bytes) {
        // MSG_NOSIGNAL makes writing to a connection the server has closed an error instead of a
        // SIGPIPE that would end the test process. A short write counts as failure too.
        return send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // What has arrived so far, waiting up to `wait` for the first byte.
    std::string Received(std::chrono::milliseconds wait) {
        // Reads once, at most 4096 bytes, and appends to what earlier calls got, so the result is
        // the answer up to now and may be incomplete. A wait of 0 takes only what is already
        // there.
        pollfd ready{socket, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(wait.count())) > 0) {
            char bytes[4096];
            const ssize_t got = recv(socket, bytes, sizeof bytes, MSG_DONTWAIT);
            if (got > 0) {
                answer.append(bytes, static_cast<std::size_t>(got));
            }
        }
        return answer;
    }

private:
    int socket;
    bool connected = false;
    std::string answer;
};

// Takes the number from the VmRSS line of Linux's /proc: with the six-character label cut off,
// stol skips the blanks and stops at the unit, so "VmRSS:  5120 kB" gives 5120. Returns -1 if the
// line is not found.
long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// One ordinary request with two seconds to connect and two to read, so a server with no worker
// free gives false instead of holding the test up.
bool Serves(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2);
    client.set_read_timeout(2);
    const auto answer = client.Get("/api/charts");
    return answer && answer->status == 200;
}

class BoundedRequestTest : public testing::Test {
protected:
    ~BoundedRequestTest() override { std::filesystem::remove_all(data); }
    void Start(std::vector<std::string> extra) {
        extra.insert(extra.end(), {"--address-limit", "0"});
        server = std::make_unique<ServerProcess>(data.string(), "", extra);
        ASSERT_TRUE(server->Ready());
    }

    // The process id keeps test processes that run side by side out of each other's folder.
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("zelvonia-bounded-test-" + std::to_string(getpid()));
    std::unique_ptr<ServerProcess> server;
};

TEST_F(BoundedRequestTest, AChunkedBodyIsCutOffAtTheCapWithoutBeingKept) {
    Start({});
    const long before = ResidentKiB(server->Pid());
    RawConnection flood(server->Port());
    ASSERT_TRUE(flood.Connected());
    ASSERT_TRUE(
        flood.Send("POST /api/scores HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"));
    // Chunk sizes are written in hex: 10000 is 65536 bytes, the length of the x string. The flood
    // of 64 MiB is thus about 1024 chunks.
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    std::size_t sent = 0;
    constexpr std::size_t Flood = 64U << 20;
    // Send fails once the server has hung up, which ends the loop before the whole flood is sent.
    while (sent < Flood && flood.Send(chunk)) {
        sent += chunk.size();
        // Collects an early answer between chunks: if the server closes while bytes still come in,
        // a reset may discard whatever was not read yet.
        flood.Received(std::chrono::milliseconds(0));
    }
    EXPECT_LT(sent, Flood) << "the server read all of an endless body";
    EXPECT_TRUE(flood.Received(std::chrono::seconds(2)).starts_with("HTTP/1.1 413")) << flood.Received({});
    // Growth may reach 16 MiB, a quarter of the flood, which leaves room for ordinary buffers but
    // not for the body.
    EXPECT_LT(ResidentKiB(server->Pid()) - before, 16 * 1024) << "the body was kept";
    EXPECT_TRUE(Serves(server->Port()));
}

TEST_F(BoundedRequestTest, AStatedLengthPastTheCapIsRefusedBeforeItsBody) {
    Start({});
    RawConnection large(server->Port());
    const auto started = Clock::now();
    ASSERT_TRUE(
        large.Send("POST /api/scores HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 104857600\r\n\r\n"));
    const std::string answer = large.Received(std::chrono::seconds(5));
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 413")) << answer;
    // The body is never sent, so a server that waited for it could not answer this soon; the 413
    // has to come from the head alone.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
}

// 200 clients that send a head and then a byte now and then, and one that never ends its head: an
// honest request goes on being served at once, and each slow one is cut off with a 408.
TEST_F(BoundedRequestTest, SlowClientsHoldNoWorkerAndAreCutOff) {
    // All 200 connections come from one address, so the cap per address must not apply here.
    Start({"--address-connections", "0", "--request-seconds", "1"});
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 200; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server->Port()));
        ASSERT_TRUE(
            slow.back()->Send("POST /api/players HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\nx"));
    }
    RawConnection headless(server->Port());
    ASSERT_TRUE(headless.Send("GET /api/charts HTTP/1.1\r\nHost: x\r\n"));
    for (int i = 0; i < 3; ++i) {
        const auto started = Clock::now();
        EXPECT_TRUE(Serves(server->Port()));
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));
        // Twenty clients send one more byte each round, which comes to four of the 1000 stated, so
        // their bodies stay unfinished although bytes keep arriving.
        for (int k = 0; k < 20; ++k) {
            slow[static_cast<std::size_t>(k)]->Send("x");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    int cutOff = 0;
    for (auto& connection : slow) {
        // The wait ends as soon as bytes are there, so the four seconds are not spent on each of
        // the 200 connections.
        cutOff += connection->Received(std::chrono::seconds(4)).starts_with("HTTP/1.1 408") ? 1 : 0;
    }
    EXPECT_EQ(cutOff, 200);
    EXPECT_NE(headless.Received(std::chrono::seconds(4)).find("head came too slowly"), std::string::npos);
}

TEST_F(BoundedRequestTest, ConnectionsPerAddressAreCapped) {
    Start({"--address-connections", "5"});
    std::vector<std::unique_ptr<RawConnection>> idle;
    // The five connections send nothing; being open is enough to use up the allowance.
    for (int i = 0; i < 5; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server->Port()));
    }
    RawConnection sixth(server->Port());
    // The sixth has sent no request either, so the 503 answers the connection itself.
    EXPECT_TRUE(sixth.Received(std::chrono::seconds(2)).starts_with("HTTP/1.1 503")) << sixth.Received({});
    EXPECT_FALSE(Serves(server->Port()));
    idle.pop_back();
    bool served = false;
    // The server may notice the closed socket a little later, so it is asked up to twenty times
    // with 50 ms in between.
    for (int i = 0; i < 20 && !served; ++i) {
        served = Serves(server->Port());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(served) << "a closed connection gives its place back";
}

TEST(ServerCommandTest, HelpPrintsTheUsageAndSucceeds) {
    FILE* help = popen(ZELVONIA_BINARY_DIR "/zelvonia-server --help", "r");
    ASSERT_NE(help, nullptr);
    std::string out;
    char bytes[512];
    // fread gives 0 at the end of the pipe. The bytes carry no terminator, so their count goes to
    // append.
    while (const std::size_t got = fread(bytes, 1, sizeof bytes, help)) {
        out.append(bytes, got);
    }
    // pclose returns the command's wait status, which is 0 only for a normal exit with code 0.
    EXPECT_EQ(pclose(help), 0);
    EXPECT_NE(out.find("usage: zelvonia-server"), std::string::npos) << out;
    EXPECT_NE(out.find("--user"), std::string::npos) << out;
}

} // namespace
