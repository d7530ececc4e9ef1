#pragma once
// One HTTP/1.1 request read off a client's bytes as they come: its head checked and cut to what the
// HTTP side is sent, its body of a stated length or chunked, kept within the limits; and the gate's
// own answers, after which the connection closes.
#include <cstddef>
#include <functional>
#include <string>

class HttpFraming {
public:
    enum class Progress { More, Complete, Refused };

    // `headLimit`: the request line and headers; `bodyLimit`: the body.
    HttpFraming(std::size_t headLimit, std::size_t bodyLimit) : headLimit(headLimit), bodyLimit(bodyLimit) {}

    void Add(const char* bytes, std::size_t size) { input.append(bytes, size); }
    // The request line and headers, once all of them came.
    Progress ReadHead();
    // The body after the head; `room(size)` says whether the server can keep `size` more bytes of it
    // (and counts them as kept when it can).
    Progress ReadBody(const std::function<bool(std::size_t)>& room);
    // Forgets what was read: the request was refused and is only drained now.
    void Drop();

    bool HeadRead() const { return headRead; }
    // The client waits for a 100 Continue before it sends the body.
    bool AwaitsContinue() const { return expectsContinue && (chunked || length > 0); }
    // What the HTTP side is sent before the gate's own headers.
    const std::string& Head() const { return head; }
    const std::string& Body() const { return body; }
    // Of the body as sent (chunk sizes included).
    std::size_t Received() const { return received; }
    // Refused: the status and what the client is told.
    int RefusalStatus() const { return refusalStatus; }
    const std::string& RefusalReason() const { return refusalReason; }

    // A refusal as the gate sends it, closing the connection.
    static std::string Answer(int status, const std::string& why);

private:
    enum class Chunk { Size, Data, DataEnd, Trailer };

    Progress ReadChunks(const std::function<bool(std::size_t)>& room);
    bool KeepBody(const char* bytes, std::size_t size, const std::function<bool(std::size_t)>& room);
    Progress Refuse(int status, std::string why);

    std::size_t headLimit;
    std::size_t bodyLimit;
    std::string input; // received, not yet taken
    bool headRead = false;
    bool expectsContinue = false;
    std::string head;
    bool chunked = false;
    std::size_t length = 0;
    std::size_t received = 0;
    std::string body;
    Chunk chunk = Chunk::Size;
    std::size_t chunkLeft = 0;
    int refusalStatus = 0;
    std::string refusalReason;
};
