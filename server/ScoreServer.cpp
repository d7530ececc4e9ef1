/*
 * Sets up the HTTP routes and the checks that come before their handlers. A request first has to
 * show the gate's secret and fit its address's rate; a POST then has its body read under a cap and
 * is passed to its handler, for which Admit checks signature and rates. Each check that fails
 * writes the refusal itself and returns false or Handled, so the caller must stop there and leave
 * the response alone.
 */
#include "ScoreServer.h"

#include "ApiAnswers.h"
#include "gate/RequestCheck.h"
#include "gate/RequestGate.h"
#include "online/ScoreApi.h"
#include "online/SignedRequest.h"

#include <sodium.h>

#include <charconv>
#include <chrono>
#include <ctime>

namespace {

// Wall-clock seconds, to compare with the time a client signed; the rate limits use the steady
// clock, which does not jump when the system time is set.
std::int64_t Now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace

// The store and the rejudger are held by reference and must outlive the server. The routes capture
// this object, so they are registered once, here, before Bind and Serve.
ScoreServer::ScoreServer(Store& store, Rejudger& rejudger, ServerLimits limits, std::string gateSecret)
    : store(store), rejudger(rejudger), limits(limits), gateSecret(std::move(gateSecret)),
      keyLimiter(limits.keyPerMinute), addressLimiter(limits.addressPerMinute),
      newPlayerLimiter(limits.newPlayersPerMinute) {
    Route();
}

int ScoreServer::Bind() {
    const int port = http.bind_to_any_port("127.0.0.1");
    return port > 0 ? port : 0;
}

std::string ScoreServer::PeerOf(const httplib::Request& request) {
    // Meaningful only after the secret has been checked, since any other local client could write
    // this header itself.
    return request.get_header_value(RequestGate::PeerHeader);
}

void ScoreServer::Route() {
    const int threads = limits.threads;
    // httplib calls this when it starts listening, so the thread count is captured by value.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http.set_payload_max_length(BodyLimit);
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);
    // The pages are the server's own HTML and CSS, with no script: nothing else may run or load.
    http.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                              {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; "
                                                          "base-uri 'none'; form-action 'none'; "
                                                          "frame-ancestors 'none'"}});
    http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        // The loopback port is open to anyone on this machine: only the gate knows the secret.
        const std::string secret = request.get_header_value(RequestGate::SecretHeader);
        // The sizes are compared first because sodium_memcmp reads the same number of bytes from
        // both; its running time does not depend on where they differ.
        if (secret.size() != gateSecret.size() ||
            sodium_memcmp(secret.data(), gateSecret.data(), secret.size()) != 0) {
            RefuseUnread(response, 403, "requests come through the server's own port");
            return httplib::Server::HandlerResponse::Handled;
        }
        // Comes after the secret, so a request that did not pass the gate cannot use up an
        // address's share.
        if (!addressLimiter.Allow(PeerOf(request), std::chrono::steady_clock::now())) {
            RefuseUnread(response, 429, "too many requests from this address; try again in a minute");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        // The exception is dropped, so its text, which may name paths or the database, stays out
        // of the answer.
        Fail(response, "the server cannot reach its storage just now; try again later");
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // httplib also calls this for refusals made by the handlers; those already have a body,
        // and their more exact words are kept.
        if (!response.body.empty()) {
            return;
        }
        if (response.status == 413) {
            Refuse(response, 413, "the request is larger than the server takes");
        } else if (response.status == 404) {
            Refuse(response, 404, "no such page");
        } else {
            Refuse(response, response.status, "the request could not be handled");
        }
    });

    using Write = void (ScoreServer::*)(const httplib::Request&, const std::string&, httplib::Response&);
    // The three writes differ only in route and method, so they share one wrapper that calls the
    // handler once the whole body is in.
    for (const auto& [route, write] :
         {std::pair<const char*, Write>{scoreapi::PlayersRoute, &ScoreServer::PostPlayer},
          {scoreapi::ChartsRoute, &ScoreServer::PostChart},
          {scoreapi::ScoresRoute, &ScoreServer::PostScore}}) {
        http.Post(route, [this, write](const httplib::Request& q, httplib::Response& r,
                                       const httplib::ContentReader& content) {
            std::string body;
            if (ReadBody(q, r, content, body)) {
                (this->*write)(q, body, r);
            }
        });
    }
    http.Get(scoreapi::ChartsRoute, [this](const auto& q, auto& r) { GetCharts(q, r); });
    // The pattern must match the whole path, so a difficulty of 4 or an upper-case digest finds no
    // route and gets the 404 answer.
    http.Get(std::string(scoreapi::ChartsRoute) + "/([0-9a-f]{64})/([0-3])",
             [this](const auto& q, auto& r) { GetChart(q, r); });
    http.Get(scoreapi::LeaderboardRoute, [this](const auto& q, auto& r) { GetBoard(q, r); });
    http.Get(std::string(scoreapi::PlayersRoute) + "/([0-9a-f]{64})",
             [this](const auto& q, auto& r) { GetPlayer(q, r); });
    http.Get("/", [this](const auto& q, auto& r) { GetChartsPage(q, r); });
    http.Get("/charts/([0-9a-f]{64})/([0-3])", [this](const auto& q, auto& r) { GetBoardPage(q, r); });
    http.Get("/players/([0-9a-f]{64})", [this](const auto& q, auto& r) { GetPlayerPage(q, r); });
}

bool ScoreServer::ReadBody(const httplib::Request& request, httplib::Response& response,
                           const httplib::ContentReader& content, std::string& body) {
    // A stated length past the limit is refused before a byte of it is read.
    if (request.has_header("Content-Length")) {
        const std::string stated = request.get_header_value("Content-Length");
        std::size_t length = 0;
        // Text that is not entirely a number is refused like a size too large: "12x" stops before
        // its end, and "-1" does not parse as unsigned.
        const auto [end, error] = std::from_chars(stated.data(), stated.data() + stated.size(), length);
        if (error != std::errc() || end != stated.data() + stated.size() || length > BodyLimit) {
            RefuseUnread(response, 413, "the request is larger than the server takes");
            return false;
        }
    }
    // A chunked body states no length: it is counted as it comes.
    bool tooLarge = false;
    const bool read = content([&](const char* data, std::size_t length) {
        // Tested before appending, so body never grows past BodyLimit; a body of exactly that size
        // is accepted.
        tooLarge = body.size() + length > BodyLimit;
        if (!tooLarge) {
            body.append(data, length);
        }
        // Returning false makes httplib stop reading, and content then returns false as well.
        return !tooLarge;
    });
    if (!read) {
        // Both a body over the cap and a broken connection end up here; tooLarge tells them apart.
        RefuseUnread(response, tooLarge ? 413 : 400,
                     tooLarge ? "the request is larger than the server takes"
                              : "the request's body is cut short");
        return false;
    }
    return true;
}

// Checks run in a fixed order: signature, the key's rate, then the address's rate for new players.
// A key the store already knows skips the last one, so regular players do not use up the places
// for newcomers behind the same address.
bool ScoreServer::Admit(const httplib::Request& request, const std::string& body, httplib::Response& response,
                        std::string& key) {
    const SignedHeaders headers{
        request.get_header_value(online::KeyHeader), request.get_header_value(online::TimeHeader),
        request.get_header_value(online::NonceHeader), request.get_header_value(online::SignatureHeader)};
    // The signature first: a key's limit is charged only by requests its owner signed, so nobody can
    // use up another player's share.
    const RequestCheck check = CheckSignedRequest(headers, request.method, request.path, body, Now(), store);
    if (!check.passed) {
        Refuse(response, 401, check.problem);
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    // From here on the key is known to belong to the sender, so charging its limit is fair.
    if (!keyLimiter.Allow(headers.key, now)) {
        Refuse(response, 429, "too many requests from this player; try again in a minute");
        response.set_header("Retry-After", "60");
        return false;
    }
    // Keys cost nothing to make: an address may bring only so many players the server does not know.
    if (!store.PlayerName(headers.key) && !newPlayerLimiter.Allow(PeerOf(request), now)) {
        Refuse(response, 429, "too many new players from this address; try again in a minute");
        response.set_header("Retry-After", "60");
        return false;
    }
    // Set only when all checks have passed; after a refusal the caller's key is unchanged.
    key = headers.key;
    return true;
}
