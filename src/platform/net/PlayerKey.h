#pragma once
// The player's Ed25519 key pair, made on first use and kept in one file readable by its owner only
// (mode 0600). The secret half never leaves this object: it signs, and nothing shows or logs it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

class PlayerKey {
public:
    // Reads the key at `path` (a disk path), or makes one there when there is none. None, with the
    // reason, when the file is damaged, not the player's own, or cannot be written.
    static std::optional<PlayerKey> LoadOrCreate(const std::string& path, std::string& problem);
    ~PlayerKey();
    PlayerKey(const PlayerKey& other) = default;
    PlayerKey& operator=(const PlayerKey&) = default;

    // 64 lower-case hex digits: the player's identity on a score server.
    const std::string& PublicHex() const { return publicHex; }
    // 128 hex digits.
    std::string Sign(const std::string& message) const;

private:
    PlayerKey() = default;
    std::array<unsigned char, 64> secret{};
    std::string publicHex;
};

// 32 hex digits from the system's random source.
std::string RandomNonce();
