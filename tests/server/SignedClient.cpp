/*
 * Sends requests to a test's server as one player, whose key pair is made in the constructor and
 * lives as long as the object. Post() fills in time and nonce, has Sign() turn them into headers,
 * and hands both to PostRaw(); Get() sends no signature. Replies from either end up in AnswerOf().
 */
#include "SignedClient.h"

#include "online/SignedRequest.h"
#include "platform/net/Encoding.h"

#include <ctime>

namespace {
Answer AnswerOf(const httplib::Result& result) {
    Answer answer;
    if (result) {
        answer.status = result->status;
        // Parsing without exceptions: a body that is not JSON becomes a discarded value, and the
        // status is still there to check.
        answer.body = nlohmann::json::parse(result->body, nullptr, false);
    }
    return answer;
}
} // namespace

std::string Base64(const std::string& bytes) {
    return ToBase64(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string FreshNonce() {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    return ToHex(bytes, sizeof bytes);
}

SignedClient::SignedClient(int port) : http("127.0.0.1", port) {
    // Only a negative result is a failure; libsodium returns 1 when an earlier client has already
    // initialised it.
    if (sodium_init() < 0) {
        return;
    }
    crypto_sign_keypair(publicKey.data(), secretKey.data());
    publicHex = ToHex(publicKey.data(), publicKey.size());
    http.set_read_timeout(60, 0);
}

httplib::Headers SignedClient::Sign(const std::string& path, const std::string& body, std::int64_t time,
                                    const std::string& nonce) const {
    const std::string message = online::SignedMessage("POST", path, time, nonce, body);
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                         message.size(), secretKey.data());
    // Time and nonce are sent as well as signed, and must be the same values as in the message for
    // the signature to match.
    return {{online::KeyHeader, publicHex},
            {online::TimeHeader, std::to_string(time)},
            {online::NonceHeader, nonce},
            {online::SignatureHeader, ToHex(signature, sizeof signature)}};
}

Answer SignedClient::Post(const std::string& path, const std::string& body, std::int64_t time,
                          std::string nonce) {
    // Both defaults are settled before signing, since the signature covers them. To send a time of
    // 0 itself, use Sign() with PostRaw().
    if (time == 0) {
        time = static_cast<std::int64_t>(std::time(nullptr));
    }
    if (nonce.empty()) {
        nonce = FreshNonce();
    }
    return PostRaw(path, body, Sign(path, body, time, nonce));
}

Answer SignedClient::PostRaw(const std::string& path, const std::string& body,
                             const httplib::Headers& headers) {
    return AnswerOf(http.Post(path, headers, body, "application/json"));
}

Answer SignedClient::Get(const std::string& path) {
    return AnswerOf(http.Get(path));
}
