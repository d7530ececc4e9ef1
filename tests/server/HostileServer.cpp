/*
 * Runs a local HTTP server on its own thread that gives one settable answer to every GET and POST,
 * while counting the requests and the most handled at once.
 */
#include "HostileServer.h"

#include <algorithm>

HostileServer::HostileServer() {
    const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
        Serve(request, response);
    };
    http.Get(".*", serve);
    http.Post(".*", serve);
    // Bound before the thread starts, so the port is known once the constructor returns.
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
}

HostileServer::~HostileServer() {
    // A stop before the loop runs would be lost, and the loop would never end.
    while (!http.is_running()) {
        std::this_thread::yield();
    }
    http.stop();
    thread.join();
}

void HostileServer::Answer(CannedAnswer answer) {
    std::lock_guard lock(mutex);
    canned = std::move(answer);
}

void HostileServer::Serve(const httplib::Request&, httplib::Response& response) {
    const int now = ++inFlight;
    int most = mostAtOnce;
    // A failed exchange reloads most, so the loop ends once this count is stored or another thread
    // has stored one at least as high.
    while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
    }
    ++requests;
    {
        std::lock_guard lock(mutex);
        response.status = canned.status;
        for (const auto& [name, value] : canned.headers) {
            response.set_header(name, value);
        }
        response.set_content(canned.body, "application/json");
    }
    --inFlight;
}
