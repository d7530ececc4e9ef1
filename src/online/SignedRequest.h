#pragma once
// What a player signs with each request to the score server: the method, the path, a timestamp, a
// nonce and the body, so no part can be changed and no request replayed. Game and server share it.
#include <cstdint>
#include <string>

namespace online {

inline constexpr const char* KeyHeader = "X-Zelvonia-Key";             // public key, 64 hex digits
inline constexpr const char* TimeHeader = "X-Zelvonia-Time";           // seconds since 1970 (UTC)
inline constexpr const char* NonceHeader = "X-Zelvonia-Nonce";         // 32 hex digits, never reused
inline constexpr const char* SignatureHeader = "X-Zelvonia-Signature"; // Ed25519, 128 hex digits

inline std::string SignedMessage(const std::string& method, const std::string& path, std::int64_t time,
                                 const std::string& nonce, const std::string& body) {
    return "zelvonia-score-v1\n" + method + "\n" + path + "\n" + std::to_string(time) + "\n" + nonce + "\n" +
           body;
}

} // namespace online
