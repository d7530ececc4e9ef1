#pragma once
// Who sent a request: its Ed25519 signature checked over the signed message, its timestamp within
// the allowed skew, its nonce never seen before for that key.
#include "store/Store.h"

#include <cstdint>
#include <string>

struct SignedHeaders {
    std::string key;
    std::string time;
    std::string nonce;
    std::string signature;
};

struct RequestCheck {
    bool passed = false;
    std::string problem; // what to tell the client when not passed
};

constexpr std::int64_t AllowedClockSkew = 300; // seconds either way

bool IsHex(const std::string& text, std::size_t digits);

// Checks the signature and the timestamp (against `now`), then takes the nonce from the store.
RequestCheck CheckSignedRequest(const SignedHeaders& headers, const std::string& method,
                                const std::string& path, const std::string& body, std::int64_t now,
                                Store& store);
