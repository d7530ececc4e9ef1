/*
 * Carries a request from accept to answer across two kinds of thread. Listen runs the epoll loop
 * on its caller's thread: Accept admits a socket, Receive feeds its bytes to Advance, and Hand
 * moves a whole request into the waiting queue. Workers take it from there in Work, and Forward
 * fetches the answer and sends it. The connections map and buffered belong to the loop alone,
 * while countMutex guards the connection counts, queueMutex guards the queue, and handedBytes is
 * atomic because the loop also reads it without that lock. Stop ends the loop, which then closes
 * the connections and joins the workers.
 */
#include "RequestGate.h"

#include "HttpFraming.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t ReadSize = 64U << 10;
constexpr auto SweepEvery = std::chrono::milliseconds(200);
// After a refusal the rest of the request is read and dropped for a while, so a client that sends
// all before it reads sees the answer rather than a reset.
constexpr auto DrainTime = std::chrono::seconds(2);
constexpr std::size_t DrainLimit = 16U << 20;
constexpr std::size_t AnswerLimit = 64U << 20;

// Sends all of `bytes` before `deadline`; false when the peer went or was too slow.
bool SendAll(int socket, const std::string& bytes, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{socket, POLLOUT, 0};
        // The wait is bounded by the time left, so a peer that takes nothing cannot hold the
        // thread beyond the deadline.
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        const ssize_t done =
            send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        // EAGAIN and EINTR add nothing to sent and go round again, still under the same deadline.
        if (done < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        sent += done > 0 ? static_cast<std::size_t>(done) : 0;
    }
    return true;
}

} // namespace

// What the event thread knows of a client while its request is read or drained. Destroying one
// does not close its socket, so the code that erases it must first close the descriptor or pass it
// to a worker.
struct RequestGate::Connection {
    explicit Connection(const GateLimits& limits) : request(limits.headLimit, limits.bodyLimit) {}

    int socket = -1;
    std::string address;
    Clock::time_point opened;
    Clock::time_point bodyStarted;
    HttpFraming request;
    bool draining = false;
    Clock::time_point drainEnd;
    std::size_t drained = 0;
};

RequestGate::RequestGate(GateLimits limits, int innerPort, std::string secret)
    : limits(limits), innerPort(innerPort), secret(std::move(secret)) {}

RequestGate::~RequestGate() {
    for (const int descriptor : {listener, events, wake}) {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
}

void RequestGate::Stop() {
    // Set before the write, so the loop woken by the eventfd finds it true. Without the wake-up it
    // could take until the end of the current wait, up to 200 ms.
    stopping = true;
    if (wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wake, &one, sizeof one);
    }
}

bool RequestGate::Listen(const std::string& address, int port) {
    sockaddr_storage bound{};
    socklen_t size = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&bound);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&bound);
    // Both views overlay the same storage. inet_pton takes numeric addresses only, so a host name
    // fails both tries and Listen returns false.
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
        size = sizeof *v4;
    } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
        size = sizeof *v6;
    } else {
        return false;
    }
    listener = socket(bound.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    if (listener < 0 || setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        bind(listener, reinterpret_cast<sockaddr*>(&bound), size) != 0 || listen(listener, 1024) != 0) {
        return false;
    }
    events = epoll_create1(EPOLL_CLOEXEC);
    wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event listening{EPOLLIN, {.fd = listener}};
    epoll_event waking{EPOLLIN, {.fd = wake}};
    if (events < 0 || wake < 0 || epoll_ctl(events, EPOLL_CTL_ADD, listener, &listening) != 0 ||
        epoll_ctl(events, EPOLL_CTL_ADD, wake, &waking) != 0) {
        return false;
    }
    for (int i = 0; i < limits.workers; ++i) {
        workers.emplace_back([this] { Work(); });
    }
    std::vector<epoll_event> ready(256);
    auto swept = Clock::now();
    while (!stopping) {
        const int count = epoll_wait(events, ready.data(), static_cast<int>(ready.size()),
                                     static_cast<int>(SweepEvery.count()));
        for (int i = 0; i < count && !stopping; ++i) {
            // The wake descriptor matches neither branch below: its event only ends the wait so
            // that stopping is looked at.
            const int descriptor = ready[static_cast<std::size_t>(i)].data.fd;
            if (descriptor == listener) {
                Accept();
            } else if (const auto found = connections.find(descriptor); found != connections.end()) {
                Receive(*found->second);
            }
        }
        // Goes by the clock rather than by an epoll_wait that timed out, since under steady
        // traffic the wait may not time out at all.
        if (Clock::now() - swept >= SweepEvery) {
            swept = Clock::now();
            Sweep(swept);
        }
    }
    for (auto& [descriptor, connection] : connections) {
        close(descriptor);
        Release(connection->address);
    }
    connections.clear();
    { std::lock_guard lock(queueMutex); }
    // The mutex taken and let go just before this matters: without it a worker could see stopping
    // as false, miss this notify, then sleep on, and its join would not return.
    queued.notify_all();
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Workers leave as soon as stopping is set, so requests may still be queued. With the workers
    // joined, the queue needs no lock.
    for (const Handed& handed : waiting) {
        close(handed.socket);
    }
    return true;
}

void RequestGate::Accept() {
    for (;;) {
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        const int socket =
            accept4(listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            return; // none waiting, or out of descriptors: the next round tries again
        }
        char text[INET6_ADDRSTRLEN] = "";
        if (peer.ss_family == AF_INET) {
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&peer)->sin_addr, text, sizeof text);
        } else {
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&peer)->sin6_addr, text, sizeof text);
        }
        const std::string address = text;
        bool admitted = false;
        {
            std::lock_guard lock(countMutex);
            // Looking up a new address creates an entry of zero. It is erased again when the
            // connection is turned away, so the map holds only addresses that have connections.
            int& fromAddress = perAddress[address];
            admitted = total < limits.total && (limits.perAddress == 0 || fromAddress < limits.perAddress);
            if (admitted) {
                fromAddress += 1;
                total += 1;
            } else if (fromAddress == 0) {
                perAddress.erase(address);
            }
        }
        if (!admitted) {
            const std::string busy = HttpFraming::Answer(503, "too many connections; try again later");
            // A single try that does not block, because waiting here would hold up the other
            // clients.
            [[maybe_unused]] const ssize_t sent =
                send(socket, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            close(socket);
            continue;
        }
        auto connection = std::make_unique<Connection>(limits);
        connection->socket = socket;
        connection->address = address;
        connection->opened = Clock::now();
        epoll_event reading{EPOLLIN | EPOLLRDHUP, {.fd = socket}};
        epoll_ctl(events, EPOLL_CTL_ADD, socket, &reading);
        connections[socket] = std::move(connection);
    }
}

// Does one recv per event. The epoll registration is level-triggered, so bytes beyond the first 64
// KiB raise another event. The connection may be gone on return, closed here or erased by Hand.
void RequestGate::Receive(Connection& connection) {
    char bytes[ReadSize];
    const ssize_t got = recv(connection.socket, bytes, sizeof bytes, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    // A negative count stops at the first test and never reaches the cast. While draining, bytes
    // are only counted, and passing 16 MiB ends the connection before its drain time is up.
    if (got <= 0 ||
        (connection.draining && (connection.drained += static_cast<std::size_t>(got)) > DrainLimit)) {
        const int socket = connection.socket;
        buffered -= connection.request.Body().size();
        Release(connection.address);
        close(socket);
        connections.erase(socket);
        return;
    }
    if (connection.draining) {
        return;
    }
    connection.request.Add(bytes, static_cast<std::size_t>(got));
    if (Advance(connection)) {
        Hand(connection);
    }
}

bool RequestGate::Advance(Connection& connection) {
    HttpFraming& request = connection.request;
    // Starts as Complete so that a connection whose head was read on an earlier event goes
    // straight on to its body.
    auto progress = HttpFraming::Progress::Complete;
    if (!request.HeadRead()) {
        progress = request.ReadHead();
        if (progress == HttpFraming::Progress::Complete) {
            if (request.AwaitsContinue()) {
                static const std::string goOn = "HTTP/1.1 100 Continue\r\n\r\n";
                [[maybe_unused]] const ssize_t sent =
                    send(connection.socket, goOn.data(), goOn.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            connection.bodyStarted = Clock::now();
        }
    }
    if (progress == HttpFraming::Progress::Complete) {
        progress = request.ReadBody([this](std::size_t size) {
            // With the limit at 256 MiB, 200 buffered and 50 handed, 4 MiB more makes 254 and is
            // kept; another 4 would make 258 and is turned down.
            if (buffered + handedBytes + size > limits.bufferLimit) {
                return false;
            }
            buffered += size;
            return true;
        });
    }
    if (progress == HttpFraming::Progress::Refused) {
        Refuse(connection, request.RefusalStatus(), request.RefusalReason());
    }
    return progress == HttpFraming::Progress::Complete;
}

void RequestGate::Sweep(Clock::time_point now) {
    // Collected first and erased after the loop, as erasing inside it would invalidate the
    // iterator. Refuse only marks a connection, so it can be called while iterating.
    std::vector<int> ended;
    for (auto& [socket, connection] : connections) {
        if (connection->draining) {
            if (now > connection->drainEnd) {
                ended.push_back(socket);
            }
        } else if (!connection->request.HeadRead()) {
            if (now - connection->opened > limits.requestTime) {
                Refuse(*connection, 408, "the request's head came too slowly");
            }
        } else {
            // With 10 seconds of grace and 4096 bytes per second, a body begun 15 seconds ago is 5
            // seconds late and must have brought 20480 bytes. Within the grace, late is not
            // positive and nothing is owed.
            const auto late = now - connection->bodyStarted - limits.requestTime;
            const double owed =
                std::chrono::duration<double>(late).count() * static_cast<double>(limits.bytesPerSecond);
            if (late.count() > 0 && static_cast<double>(connection->request.Received()) < owed) {
                Refuse(*connection, 408, "the request's body came too slowly");
            }
        }
    }
    for (const int socket : ended) {
        Release(connections[socket]->address);
        close(socket);
        connections.erase(socket);
    }
}

void RequestGate::Refuse(Connection& connection, int status, const std::string& why) {
    const std::string answer = HttpFraming::Answer(status, why);
    [[maybe_unused]] const ssize_t sent =
        send(connection.socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // Ends only the sending side: the client sees the answer finish while its remaining bytes can
    // still be read and dropped.
    shutdown(connection.socket, SHUT_WR);
    // Has to come before Drop, which forgets the body whose size is given back here.
    buffered -= connection.request.Body().size();
    connection.request.Drop();
    connection.draining = true;
    connection.drainEnd = Clock::now() + DrainTime;
}

void RequestGate::Hand(Connection& connection) {
    const int socket = connection.socket;
    {
        std::lock_guard lock(queueMutex);
        // Only the event thread adds to the queue, so the size checked here cannot grow before the
        // push below.
        if (waiting.size() >= limits.waiting) {
            Refuse(connection, 503, "the server is busy; try again later");
            return;
        }
        // Must happen before the push: once queued, the socket is the worker's, which may close it
        // at any moment after the lock is released.
        epoll_ctl(events, EPOLL_CTL_DEL, socket, nullptr);
        // Content-Length is the size of the body as collected, so a body that came in chunks goes
        // on with a plain length.
        std::string request = connection.request.Head() +
                              "Content-Length: " + std::to_string(connection.request.Body().size()) +
                              "\r\nConnection: close\r\n" + PeerHeader + ": " + connection.address + "\r\n" +
                              SecretHeader + ": " + secret + "\r\n\r\n" + connection.request.Body();
        handedBytes += request.size();
        waiting.push_back({socket, connection.address, std::move(request)});
    }
    queued.notify_one();
    // The body now counts in handedBytes instead. The address is not released here, since the
    // connection stays open until a worker has answered it.
    buffered -= connection.request.Body().size();
    connections.erase(socket);
}

void RequestGate::Release(const std::string& address) {
    std::lock_guard lock(countMutex);
    total -= 1;
    const auto found = perAddress.find(address);
    // Dropping the entry at zero keeps the map from growing with each address ever seen.
    if (found != perAddress.end() && --found->second == 0) {
        perAddress.erase(found);
    }
}

void RequestGate::Work() {
    for (;;) {
        Handed handed;
        {
            std::unique_lock lock(queueMutex);
            queued.wait(lock, [this] { return stopping || !waiting.empty(); });
            if (stopping) {
                return;
            }
            handed = std::move(waiting.front());
            waiting.pop_front();
            // Taken off under the same lock that covers the adding in Hand, so the count cannot
            // fall below zero.
            handedBytes -= handed.request.size();
        }
        Forward(handed);
        shutdown(handed.socket, SHUT_WR);
        close(handed.socket);
        Release(handed.address);
    }
}

void RequestGate::Forward(const Handed& handed) {
    // A function rather than a fixed time, so sending the answer gets its full sendTime however
    // long the HTTP side took.
    const auto sendEnd = [&] { return Clock::now() + limits.sendTime; };
    const int inner = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_port = htons(static_cast<std::uint16_t>(innerPort));
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval wait{static_cast<time_t>(limits.answerTime.count()), 0};
    std::string answer;
    const bool asked = inner >= 0 && setsockopt(inner, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) == 0 &&
                       connect(inner, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback) == 0 &&
                       SendAll(inner, handed.request, sendEnd());
    if (asked) {
        char bytes[ReadSize];
        ssize_t got = 0;
        // Reads until the HTTP side closes, which the added "Connection: close" asks of it. The
        // receive timeout starts afresh with each recv, so it limits silence rather than the whole
        // answer.
        while ((got = recv(inner, bytes, sizeof bytes, 0)) > 0 && answer.size() < AnswerLimit) {
            answer.append(bytes, static_cast<std::size_t>(got));
        }
    }
    if (inner >= 0) {
        close(inner);
    }
    // A failed socket, connect or send, or a wait that brought no bytes, leaves the answer empty
    // and becomes a 503.
    if (answer.empty()) {
        answer = HttpFraming::Answer(503, "the server could not answer just now; try again later");
    }
    SendAll(handed.socket, answer, sendEnd());
}
