/*
 * Runs one request on a fresh curl handle and turns the outcome into a reply. While
 * curl_easy_perform blocks, curl calls Gather with pieces of the body and Progress to ask about
 * cancelling; either can end the transfer. A failed transfer yields a problem text and status 0,
 * whereas a finished one yields status and body, even for a 404.
 */
#include "platform/net/HttpExchange.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

struct Gathered {
    std::string body;
    bool tooLong = false;
};

std::size_t Gather(char* data, std::size_t size, std::size_t count, void* target) {
    auto* gathered = static_cast<Gathered*>(target);
    const std::size_t bytes = size * count;
    if (gathered->body.size() + bytes > HttpReplyLimit) {
        // Taking fewer bytes than offered makes curl stop with a write error; tooLong lets
        // HttpExchange tell this from other failures. The limit itself is allowed: 1048576 bytes
        // pass, one more does not.
        gathered->tooLong = true;
        return 0;
    }
    gathered->body.append(data, bytes);
    return bytes;
}

// A non-zero result aborts the transfer; a null cancel means the request cannot be cancelled.
int Progress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return cancel && static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

struct CurlCloser {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListCloser {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

HttpReply HttpExchange(const HttpRequest& request) {
    static std::once_flag started;
    // curl_global_init must come before handles are used and is done once, even when several
    // worker threads arrive together.
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    HttpReply reply;
    const std::unique_ptr<CURL, CurlCloser> curl(curl_easy_init());
    if (!curl) {
        reply.problem = "the network library cannot start";
        return reply;
    }
    curl_slist* raw = nullptr;
    for (const auto& [name, value] : request.headers) {
        // curl copies the string, so the temporary may die here.
        raw = curl_slist_append(raw, (name + ": " + value).c_str());
    }
    if (request.method == "POST") {
        raw = curl_slist_append(raw, "Content-Type: application/json");
    }
    const std::unique_ptr<curl_slist, ListCloser> headers(raw);
    Gathered gathered;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    // Only the web's own protocols, and no redirect to anywhere else.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Without signals, timeouts are usable from worker threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, request.timeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Gather);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &gathered);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.cancel));
    if (request.method == "POST") {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        // curl keeps this pointer without copying; the request outlives the blocking call. The
        // explicit size lets a body contain zero bytes.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        reply.problem = gathered.tooLong ? "the server's answer is too long" : curl_easy_strerror(code);
        return reply;
    }
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_off_t retryAfter = 0;
    // A wait of 100000 seconds becomes 86400.
    if (curl_easy_getinfo(handle, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0) {
        // A day at most: a server's word is not allowed to park a play for longer.
        reply.retryAfterSeconds = static_cast<long>(std::min<curl_off_t>(retryAfter, 24 * 3600));
    }
    reply.body = std::move(gathered.body);
    return reply;
}
