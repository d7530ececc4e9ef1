#include "RequestGate.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <charconv>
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

const char* StatusText(int status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Service Unavailable";
    }
}

std::string Answer(int status, const std::string& why) {
    const std::string body = nlohmann::json{{"accepted", false}, {"error", why}}.dump();
    std::string answer =
        "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\nX-Content-Type-Options: nosniff\r\n";
    if (status == 503) {
        answer += "Retry-After: 10\r\n";
    }
    return answer + "\r\n" + body;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

bool IsToken(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) ||
               std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    });
}

bool IsTarget(const std::string& text) {
    return !text.empty() && text.front() == '/' &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return c > 0x20 && c < 0x7F; });
}

// Sends all of `bytes` before `deadline`; false when the peer went or was too slow.
bool SendAll(int socket, const std::string& bytes, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{socket, POLLOUT, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        const ssize_t done =
            send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (done < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        sent += done > 0 ? static_cast<std::size_t>(done) : 0;
    }
    return true;
}

} // namespace

struct RequestGate::Connection {
    enum class Chunk { Size, Data, DataEnd, Trailer };

    int socket = -1;
    std::string address;
    Clock::time_point opened;
    Clock::time_point bodyStarted;
    std::string input; // received, not yet taken
    bool headRead = false;
    std::string head; // what the HTTP side is sent before its own headers
    bool chunked = false;
    std::size_t length = 0;
    std::size_t received = 0; // of the body as sent (chunk sizes included)
    std::string body;
    Chunk chunk = Chunk::Size;
    std::size_t chunkLeft = 0;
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
            const int descriptor = ready[static_cast<std::size_t>(i)].data.fd;
            if (descriptor == listener) {
                Accept();
            } else if (const auto found = connections.find(descriptor); found != connections.end()) {
                Receive(*found->second);
            }
        }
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
    queued.notify_all();
    for (std::thread& worker : workers) {
        worker.join();
    }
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
            const std::string busy = Answer(503, "too many connections; try again later");
            [[maybe_unused]] const ssize_t sent =
                send(socket, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            close(socket);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        connection->address = address;
        connection->opened = Clock::now();
        epoll_event reading{EPOLLIN | EPOLLRDHUP, {.fd = socket}};
        epoll_ctl(events, EPOLL_CTL_ADD, socket, &reading);
        connections[socket] = std::move(connection);
    }
}

void RequestGate::Receive(Connection& connection) {
    char bytes[ReadSize];
    const ssize_t got = recv(connection.socket, bytes, sizeof bytes, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    if (got <= 0 ||
        (connection.draining && (connection.drained += static_cast<std::size_t>(got)) > DrainLimit)) {
        const int socket = connection.socket;
        buffered -= connection.body.size();
        Release(connection.address);
        close(socket);
        connections.erase(socket);
        return;
    }
    if (connection.draining) {
        return;
    }
    connection.input.append(bytes, static_cast<std::size_t>(got));
    if (Advance(connection) == Progress::Complete) {
        Hand(connection);
    }
}

RequestGate::Progress RequestGate::Advance(Connection& connection) {
    if (!connection.headRead) {
        const Progress head = ReadHead(connection);
        if (head != Progress::Complete) {
            return head;
        }
    }
    if (connection.chunked) {
        return ReadChunks(connection);
    }
    const std::size_t take = std::min(connection.length - connection.body.size(), connection.input.size());
    connection.received += take;
    if (!KeepBody(connection, connection.input.data(), take)) {
        return Progress::Refused;
    }
    connection.input.erase(0, take);
    return connection.body.size() == connection.length ? Progress::Complete : Progress::More;
}

RequestGate::Progress RequestGate::ReadHead(Connection& connection) {
    const std::size_t end = connection.input.find("\r\n\r\n");
    if (end == std::string::npos || end + 4 > limits.headLimit) {
        if (connection.input.size() > limits.headLimit) {
            Refuse(connection, 431, "the request's headers are longer than the server takes");
            return Progress::Refused;
        }
        return Progress::More;
    }
    const std::string head = connection.input.substr(0, end + 2);
    connection.input.erase(0, end + 4);
    std::size_t at = head.find("\r\n");
    const std::string line = head.substr(0, at);
    const std::size_t space = line.find(' ');
    const std::size_t second = line.find(' ', space + 1);
    const std::string method = line.substr(0, space);
    const std::string target = space == std::string::npos ? "" : line.substr(space + 1, second - space - 1);
    const std::string version = second == std::string::npos ? "" : line.substr(second + 1);
    if (!IsToken(method) || !IsTarget(target) || (version != "HTTP/1.1" && version != "HTTP/1.0")) {
        Refuse(connection, 400, "the request line is not HTTP/1.1");
        return Progress::Refused;
    }
    std::string kept = method + " " + target + " HTTP/1.1\r\n";
    std::string length;
    std::string encoding;
    bool expectsContinue = false;
    for (at += 2; at < head.size();) {
        const std::size_t next = head.find("\r\n", at);
        const std::string field = head.substr(at, next - at);
        at = next + 2;
        const std::size_t colon = field.find(':');
        const std::string name = colon == std::string::npos ? "" : Lower(field.substr(0, colon));
        if (!IsToken(name)) {
            Refuse(connection, 400, "a request header is malformed");
            return Progress::Refused;
        }
        const std::string value = Trimmed(field.substr(colon + 1));
        if (name == "content-length") {
            if (!length.empty() && length != value) {
                Refuse(connection, 400, "the request states two lengths");
                return Progress::Refused;
            }
            length = value;
        } else if (name == "transfer-encoding") {
            encoding = Lower(value);
        } else if (name == "expect") {
            expectsContinue = Lower(value) == "100-continue";
        } else if (name != "connection" && name != "keep-alive" && name != "te" && name != "upgrade" &&
                   name != Lower(PeerHeader) && name != Lower(SecretHeader)) {
            kept += field + "\r\n";
        }
    }
    if (!encoding.empty()) {
        // A length beside an encoding could be read two ways; only plain chunks are read at all.
        if (encoding != "chunked" || !length.empty()) {
            Refuse(connection, 400, "only a chunked body, without a length, is taken");
            return Progress::Refused;
        }
        connection.chunked = true;
    } else if (!length.empty()) {
        const auto [stop, error] =
            std::from_chars(length.data(), length.data() + length.size(), connection.length);
        if (error == std::errc::result_out_of_range ||
            (error == std::errc() && connection.length > limits.bodyLimit)) {
            Refuse(connection, 413, "the request is larger than the server takes");
            return Progress::Refused;
        }
        if (error != std::errc() || stop != length.data() + length.size()) {
            Refuse(connection, 400, "the request's length is not a number");
            return Progress::Refused;
        }
    }
    if (expectsContinue && (connection.chunked || connection.length > 0)) {
        static const std::string goOn = "HTTP/1.1 100 Continue\r\n\r\n";
        [[maybe_unused]] const ssize_t sent =
            send(connection.socket, goOn.data(), goOn.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    connection.head = std::move(kept);
    connection.headRead = true;
    connection.bodyStarted = Clock::now();
    return Progress::Complete;
}

RequestGate::Progress RequestGate::ReadChunks(Connection& connection) {
    using Chunk = Connection::Chunk;
    std::string& input = connection.input;
    for (;;) {
        if (connection.chunk == Chunk::Data) {
            const std::size_t take = std::min(connection.chunkLeft, input.size());
            connection.received += take;
            if (!KeepBody(connection, input.data(), take)) {
                return Progress::Refused;
            }
            input.erase(0, take);
            connection.chunkLeft -= take;
            if (connection.chunkLeft > 0) {
                return Progress::More;
            }
            connection.chunk = Chunk::DataEnd;
            continue;
        }
        const std::size_t end = input.find("\r\n");
        if (end == std::string::npos) {
            if (input.size() > limits.headLimit) {
                Refuse(connection, 400, "a chunk's size line is malformed");
                return Progress::Refused;
            }
            return Progress::More;
        }
        const std::string line = input.substr(0, end);
        input.erase(0, end + 2);
        connection.received += end + 2;
        if (connection.chunk == Chunk::DataEnd) {
            if (!line.empty()) {
                Refuse(connection, 400, "a chunk is longer than it says");
                return Progress::Refused;
            }
            connection.chunk = Chunk::Size;
        } else if (connection.chunk == Chunk::Trailer) {
            if (line.empty()) {
                return Progress::Complete;
            }
        } else {
            const std::string digits = Trimmed(line.substr(0, line.find(';')));
            std::size_t size = 0;
            const auto [stop, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
            if (error == std::errc::result_out_of_range ||
                (error == std::errc() && size > limits.bodyLimit - connection.body.size())) {
                Refuse(connection, 413, "the request is larger than the server takes");
                return Progress::Refused;
            }
            if (error != std::errc() || stop != digits.data() + digits.size()) {
                Refuse(connection, 400, "a chunk's size line is malformed");
                return Progress::Refused;
            }
            connection.chunkLeft = size;
            connection.chunk = size == 0 ? Chunk::Trailer : Chunk::Data;
        }
    }
}

bool RequestGate::KeepBody(Connection& connection, const char* bytes, std::size_t size) {
    if (connection.body.size() + size > limits.bodyLimit) {
        Refuse(connection, 413, "the request is larger than the server takes");
        return false;
    }
    if (buffered + handedBytes + size > limits.bufferLimit) {
        Refuse(connection, 503, "the server is reading too many requests just now; try again later");
        return false;
    }
    connection.body.append(bytes, size);
    buffered += size;
    return true;
}

void RequestGate::Sweep(Clock::time_point now) {
    std::vector<int> ended;
    for (auto& [socket, connection] : connections) {
        if (connection->draining) {
            if (now > connection->drainEnd) {
                ended.push_back(socket);
            }
        } else if (!connection->headRead) {
            if (now - connection->opened > limits.requestTime) {
                Refuse(*connection, 408, "the request's head came too slowly");
            }
        } else {
            const auto late = now - connection->bodyStarted - limits.requestTime;
            const double owed =
                std::chrono::duration<double>(late).count() * static_cast<double>(limits.bytesPerSecond);
            if (late.count() > 0 && static_cast<double>(connection->received) < owed) {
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
    const std::string answer = Answer(status, why);
    [[maybe_unused]] const ssize_t sent =
        send(connection.socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    shutdown(connection.socket, SHUT_WR);
    buffered -= connection.body.size();
    connection.body.clear();
    connection.body.shrink_to_fit();
    connection.input.clear();
    connection.input.shrink_to_fit();
    connection.draining = true;
    connection.drainEnd = Clock::now() + DrainTime;
}

void RequestGate::Hand(Connection& connection) {
    const int socket = connection.socket;
    {
        std::lock_guard lock(queueMutex);
        if (waiting.size() >= limits.waiting) {
            Refuse(connection, 503, "the server is busy; try again later");
            return;
        }
        epoll_ctl(events, EPOLL_CTL_DEL, socket, nullptr);
        std::string request = connection.head + "Content-Length: " + std::to_string(connection.body.size()) +
                              "\r\nConnection: close\r\n" + PeerHeader + ": " + connection.address + "\r\n" +
                              SecretHeader + ": " + secret + "\r\n\r\n" + connection.body;
        handedBytes += request.size();
        waiting.push_back({socket, connection.address, std::move(request)});
    }
    queued.notify_one();
    buffered -= connection.body.size();
    connections.erase(socket);
}

void RequestGate::Release(const std::string& address) {
    std::lock_guard lock(countMutex);
    total -= 1;
    const auto found = perAddress.find(address);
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
            handedBytes -= handed.request.size();
        }
        Forward(handed);
        shutdown(handed.socket, SHUT_WR);
        close(handed.socket);
        Release(handed.address);
    }
}

void RequestGate::Forward(const Handed& handed) {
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
        while ((got = recv(inner, bytes, sizeof bytes, 0)) > 0 && answer.size() < AnswerLimit) {
            answer.append(bytes, static_cast<std::size_t>(got));
        }
    }
    if (inner >= 0) {
        close(inner);
    }
    if (answer.empty()) {
        answer = Answer(503, "the server could not answer just now; try again later");
    }
    SendAll(handed.socket, answer, sendEnd());
}
