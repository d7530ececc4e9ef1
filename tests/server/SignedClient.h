#pragma once
// A player talking to a test's server: an Ed25519 key of its own, every write signed.
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <string>

struct Answer {
    int status = 0; // 0 when the server did not answer
    nlohmann::json body;
};

class SignedClient {
public:
    explicit SignedClient(int port);

    const std::string& Key() const { return publicHex; }
    // Signs with the given time and nonce ("" for fresh ones), so tests can bend both.
    Answer Post(const std::string& path, const std::string& body, std::int64_t time = 0,
                std::string nonce = "");
    // Sends exactly these headers and body.
    Answer PostRaw(const std::string& path, const std::string& body, const httplib::Headers& headers);
    Answer Get(const std::string& path);
    httplib::Headers Sign(const std::string& path, const std::string& body, std::int64_t time,
                          const std::string& nonce) const;

private:
    httplib::Client http;
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
    std::string publicHex;
};

std::string Base64(const std::string& bytes);
std::string FreshNonce();
