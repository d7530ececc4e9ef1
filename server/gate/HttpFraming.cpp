/*
 * Cuts one HTTP request out of the bytes gathered in `input`. ReadHead parses the head and writes
 * a cleaned copy of it, and in doing so settles how the body is framed, so it must complete before
 * ReadBody is called. ReadBody then collects the body by its stated length or hands over to
 * ReadChunks. Bytes are erased from `input` as they are used and the position is kept in members,
 * so a step that returns More can be called again once more bytes are in. A refusal leaves its
 * status and reason in the object.
 */
#include "HttpFraming.h"

#include "RequestGate.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace {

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

// std::tolower is undefined for negative values, hence the unsigned char parameter.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trimmed(const std::string& text) {
    // Text of nothing but blanks finds no first character and gives "".
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// Empty text is no token, which is how ReadHead refuses a header line without a colon. A blank
// before the colon, as in "Host :", fails as well.
bool IsToken(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) ||
               std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    });
}

// Only targets that start with a slash pass, not "*" or a full URL. Blanks and control characters
// are refused, so the target cannot break the request line it is copied into.
bool IsTarget(const std::string& text) {
    return !text.empty() && text.front() == '/' &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return c > 0x20 && c < 0x7F; });
}

} // namespace

// A whole response in one string, ending the connection. Content-Length is taken from the finished
// body, so the body has to be built first.
std::string HttpFraming::Answer(int status, const std::string& why) {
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

HttpFraming::Progress HttpFraming::ReadHead() {
    const std::size_t end = input.find("\r\n\r\n");
    // The limit includes the blank line that ends the head. An end found beyond the limit means
    // `input` is longer than the limit too, so it is refused just like an end that never came.
    if (end == std::string::npos || end + 4 > headLimit) {
        if (input.size() > headLimit) {
            return Refuse(431, "the request's headers are longer than the server takes");
        }
        return Progress::More;
    }
    // Keeps the line break of the last header but not the blank line, so each line in `text` ends
    // in one and the search in the loop below always finds it.
    const std::string text = input.substr(0, end + 2);
    // What remains is the start of the body, for ReadBody.
    input.erase(0, end + 4);
    std::size_t at = text.find("\r\n");
    const std::string line = text.substr(0, at);
    const std::size_t space = line.find(' ');
    const std::size_t second = line.find(' ', space + 1);
    const std::string method = line.substr(0, space);
    // In "GET /a HTTP/1.1" the blanks are at 3 and 6, so the target is the 6 - 3 - 1 = 2
    // characters from 4. A third blank ends up in the version, which then matches neither
    // spelling.
    const std::string target = space == std::string::npos ? "" : line.substr(space + 1, second - space - 1);
    const std::string version = second == std::string::npos ? "" : line.substr(second + 1);
    if (!IsToken(method) || !IsTarget(target) || (version != "HTTP/1.1" && version != "HTTP/1.0")) {
        return Refuse(400, "the request line is not HTTP/1.1");
    }
    // The copy says HTTP/1.1 even for a 1.0 request.
    std::string kept = method + " " + target + " HTTP/1.1\r\n";
    std::string stated;
    std::string encoding;
    for (at += 2; at < text.size();) {
        const std::size_t next = text.find("\r\n", at);
        const std::string field = text.substr(at, next - at);
        at = next + 2;
        const std::size_t colon = field.find(':');
        const std::string name = colon == std::string::npos ? "" : Lower(field.substr(0, colon));
        if (!IsToken(name)) {
            return Refuse(400, "a request header is malformed");
        }
        const std::string value = Trimmed(field.substr(colon + 1));
        if (name == "content-length") {
            // The same length stated twice is accepted; two that differ would leave the body's end
            // in doubt.
            if (!stated.empty() && stated != value) {
                return Refuse(400, "the request states two lengths");
            }
            stated = value;
        } else if (name == "transfer-encoding") {
            encoding = Lower(value);
        } else if (name == "expect") {
            expectsContinue = Lower(value) == "100-continue";
        } else if (name != "connection" && name != "keep-alive" && name != "te" && name != "upgrade" &&
                   name != Lower(RequestGate::PeerHeader) && name != Lower(RequestGate::SecretHeader)) {
            // Only headers that matched no name above are copied. Those about the connection are
            // left out, and so are the gate's own peer and secret headers, so a value the client
            // sent under those names goes no further.
            kept += field + "\r\n";
        }
    }
    if (!encoding.empty()) {
        // A length beside an encoding could be read two ways; only plain chunks are read at all.
        if (encoding != "chunked" || !stated.empty()) {
            return Refuse(400, "only a chunked body, without a length, is taken");
        }
        chunked = true;
    } else if (!stated.empty()) {
        const auto [stop, error] = std::from_chars(stated.data(), stated.data() + stated.size(), length);
        // A number too large for the type is still a number, so it gets 413 like one over the
        // limit; "12a" parses as 12, stops early and gets 400 below.
        if (error == std::errc::result_out_of_range || (error == std::errc() && length > bodyLimit)) {
            return Refuse(413, "the request is larger than the server takes");
        }
        if (error != std::errc() || stop != stated.data() + stated.size()) {
            return Refuse(400, "the request's length is not a number");
        }
    }
    // Set last, so a refused head is never marked as read.
    head = std::move(kept);
    headRead = true;
    return Progress::Complete;
}

HttpFraming::Progress HttpFraming::ReadBody(const std::function<bool(std::size_t)>& room) {
    if (chunked) {
        return ReadChunks(room);
    }
    // Takes no more than is still missing: with 10 stated and 7 held, 3 of 5 waiting bytes are
    // taken and 2 stay in `input`. The body thus never passes `length`, and the subtraction cannot
    // wrap.
    const std::size_t take = std::min(length - body.size(), input.size());
    received += take;
    if (!KeepBody(input.data(), take, room)) {
        return Progress::Refused;
    }
    input.erase(0, take);
    // A length of 0 completes at once, without waiting for bytes.
    return body.size() == length ? Progress::Complete : Progress::More;
}

// Steps through Size, Data and DataEnd for each chunk, and from a size of 0 into Trailer. `chunk`
// and `chunkLeft` are members, so a chunk that arrives in pieces goes on in the next call.
HttpFraming::Progress HttpFraming::ReadChunks(const std::function<bool(std::size_t)>& room) {
    for (;;) {
        if (chunk == Chunk::Data) {
            const std::size_t take = std::min(chunkLeft, input.size());
            received += take;
            if (!KeepBody(input.data(), take, room)) {
                return Progress::Refused;
            }
            input.erase(0, take);
            chunkLeft -= take;
            if (chunkLeft > 0) {
                return Progress::More;
            }
            // The line break after the data is still due; the line code below reads it as an empty
            // line.
            chunk = Chunk::DataEnd;
            continue;
        }
        const std::size_t end = input.find("\r\n");
        if (end == std::string::npos) {
            // An unfinished line may not grow without bound, so the head's limit serves here too.
            if (input.size() > headLimit) {
                return Refuse(400, "a chunk's size line is malformed");
            }
            return Progress::More;
        }
        const std::string line = input.substr(0, end);
        input.erase(0, end + 2);
        // `received` counts the size lines and their breaks as well as the data, so it runs ahead
        // of the body's size.
        received += end + 2;
        if (chunk == Chunk::DataEnd) {
            if (!line.empty()) {
                return Refuse(400, "a chunk is longer than it says");
            }
            chunk = Chunk::Size;
        } else if (chunk == Chunk::Trailer) {
            // Trailer lines are dropped unread; the empty one ends the request.
            if (line.empty()) {
                return Progress::Complete;
            }
        } else {
            // Anything from a semicolon on is ignored, and the size is hexadecimal: "1A;x=y"
            // leaves "1A", which is 26.
            const std::string digits = Trimmed(line.substr(0, line.find(';')));
            std::size_t size = 0;
            const auto [stop, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
            // Compared with the room left, not added to the body's size, because such a sum could
            // wrap for a huge chunk. KeepBody holds the body within the limit, so the subtraction
            // cannot wrap either.
            if (error == std::errc::result_out_of_range ||
                (error == std::errc() && size > bodyLimit - body.size())) {
                return Refuse(413, "the request is larger than the server takes");
            }
            if (error != std::errc() || stop != digits.data() + digits.size()) {
                return Refuse(400, "a chunk's size line is malformed");
            }
            chunkLeft = size;
            chunk = size == 0 ? Chunk::Trailer : Chunk::Data;
        }
    }
}

// Both kinds of body pass through here before their bytes leave `input`. The limit is tested
// first, so `room` is not asked about bytes that would be refused anyway. After false the refusal
// is already recorded, and the caller only passes it on.
bool HttpFraming::KeepBody(const char* bytes, std::size_t size,
                           const std::function<bool(std::size_t)>& room) {
    if (body.size() + size > bodyLimit) {
        Refuse(413, "the request is larger than the server takes");
        return false;
    }
    if (!room(size)) {
        Refuse(503, "the server is reading too many requests just now; try again later");
        return false;
    }
    body.append(bytes, size);
    return true;
}

// Returns Refused so that a reader can record a refusal and leave in one statement.
HttpFraming::Progress HttpFraming::Refuse(int status, std::string why) {
    refusalStatus = status;
    refusalReason = std::move(why);
    return Progress::Refused;
}

void HttpFraming::Drop() {
    // clear alone keeps the memory allocated; shrink_to_fit asks for it to be given back. The head
    // and any refusal stay readable.
    body.clear();
    body.shrink_to_fit();
    input.clear();
    input.shrink_to_fit();
}
