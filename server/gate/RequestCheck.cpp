/*
 * Checks a signed request in steps from cheap to costly, and the first that fails returns the text
 * meant for the client. The headers' shape comes first, then the signature over the rebuilt
 * message, then the clock, and the store is touched last. That order means a request that fails
 * earlier leaves its nonce unused.
 */
#include "RequestCheck.h"

#include "online/SignedRequest.h"

#include <sodium.h>

#include <charconv>
#include <vector>

namespace {

// Expects text that IsHex has accepted: sodium_hex2bin's result is not looked at, and resize keeps
// just the bytes it decoded.
std::vector<unsigned char> Bytes(const std::string& hex) {
    std::vector<unsigned char> bytes(hex.size() / 2);
    std::size_t length = 0;
    sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &length, nullptr);
    bytes.resize(length);
    return bytes;
}

RequestCheck Refused(const std::string& problem) {
    return {false, problem};
}

} // namespace

bool IsHex(const std::string& text, std::size_t digits) {
    if (text.size() != digits) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

RequestCheck CheckSignedRequest(const SignedHeaders& headers, const std::string& method,
                                const std::string& path, const std::string& body, std::int64_t now,
                                Store& store) {
    // The exact length matters beyond the message: crypto_sign_verify_detached takes no sizes for
    // key and signature and reads 32 and 64 bytes.
    if (!IsHex(headers.key, 2 * crypto_sign_PUBLICKEYBYTES)) {
        return Refused("the request is not signed: a public key of 64 lower-case hex digits is needed");
    }
    if (!IsHex(headers.signature, 2 * crypto_sign_BYTES)) {
        return Refused("the request is not signed: a signature of 128 lower-case hex digits is needed");
    }
    if (!IsHex(headers.nonce, 32)) {
        return Refused("the request needs a nonce of 32 lower-case hex digits");
    }
    std::int64_t time = 0;
    const auto [end, error] =
        std::from_chars(headers.time.data(), headers.time.data() + headers.time.size(), time);
    // The number must reach the end of the text, so "1700x" is refused.
    if (error != std::errc() || end != headers.time.data() + headers.time.size() || headers.time.empty()) {
        return Refused("the request needs a timestamp in seconds");
    }
    const std::string message = online::SignedMessage(method, path, time, headers.nonce, body);
    const auto signature = Bytes(headers.signature);
    const auto key = Bytes(headers.key);
    if (crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                    message.size(), key.data()) != 0) {
        return Refused("the signature does not match the request");
    }
    if (time < now - AllowedClockSkew || time > now + AllowedClockSkew) {
        return Refused("the request's timestamp is more than 5 minutes from the server's clock");
    }
    // A request stamped 1300 can pass from clock 1000 to 1600, hence twice the skew of 300.
    if (!store.TakeNonce(headers.key, headers.nonce, now, now - 2 * AllowedClockSkew)) {
        return Refused("the request's nonce was used before");
    }
    return {true, {}};
}
