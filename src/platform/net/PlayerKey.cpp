/*
 * Loads or creates a signing key file of 72 bytes, the 8 of Magic followed by libsodium's 64-byte
 * secret key, and signs with it. LoadOrCreate takes one of three ways: an existing file is checked
 * and read, an absent one is created, and other open errors are reported. Both successful ways
 * meet where the public hex is derived from the secret. Buffers that held secret bytes are wiped
 * once used.
 */
#include "platform/net/PlayerKey.h"

#include "platform/net/Encoding.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The size is exactly eight, so no closing zero is stored or compared.
constexpr char Magic[8] = {'Z', 'L', 'V', 'K', 'E', 'Y', '1', '\n'};

bool WriteAll(int file, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        // write may take part of the bytes: 50 of 72 leaves 22 for the next turn.
        const ssize_t written = write(file, bytes, size);
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The key keeps its public half after the seed it was made from; a damaged public half would only
// be found by the server, as signatures that never match.
bool HalvesAgree(const std::array<unsigned char, 64>& secret) {
    unsigned char seed[crypto_sign_SEEDBYTES];
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    std::array<unsigned char, 64> remade{};
    crypto_sign_ed25519_sk_to_seed(seed, secret.data());
    // The same seed gives the same pair, so an intact key is rebuilt byte for byte.
    crypto_sign_seed_keypair(publicKey, remade.data(), seed);
    const bool agree = sodium_memcmp(remade.data(), secret.data(), secret.size()) == 0;
    sodium_memzero(seed, sizeof seed);
    sodium_memzero(remade.data(), remade.size());
    return agree;
}

} // namespace

PlayerKey::~PlayerKey() {
    // Each copy of a key wipes its own bytes; sodium_memzero is not optimised away as a plain
    // memset could be.
    sodium_memzero(secret.data(), secret.size());
}

std::optional<PlayerKey> PlayerKey::LoadOrCreate(const std::string& path, std::string& problem) {
    if (sodium_init() < 0) {
        problem = "the signing library cannot start";
        return std::nullopt;
    }
    PlayerKey key;
    unsigned char stored[sizeof Magic + 64];
    // Without blocking: a FIFO or a device put in the key's place must not hang the game.
    const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (file >= 0) {
        struct stat status {};
        // The checks use the open descriptor, so the file examined is the one read even if the
        // path changes meanwhile. Mode 0600 passes; 0640 fails because 0640 & 077 is 040.
        const bool read = fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
                          status.st_uid == geteuid() && (status.st_mode & 077) == 0 &&
                          status.st_size == sizeof stored &&
                          ::read(file, stored, sizeof stored) == static_cast<ssize_t>(sizeof stored);
        close(file);
        if (!read || std::memcmp(stored, Magic, sizeof Magic) != 0) {
            sodium_memzero(stored, sizeof stored);
            problem = "the player key " + path + " is damaged, or readable by others";
            return std::nullopt;
        }
        std::memcpy(key.secret.data(), stored + sizeof Magic, key.secret.size());
        sodium_memzero(stored, sizeof stored);
        if (!HalvesAgree(key.secret)) {
            problem = "the player key " + path + " is damaged: its public half does not match its secret";
            return std::nullopt;
        }
    } else if (errno == ENOENT) {
        unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
        crypto_sign_keypair(publicKey, key.secret.data());
        std::memcpy(stored, Magic, sizeof Magic);
        std::memcpy(stored + sizeof Magic, key.secret.data(), key.secret.size());
        // O_EXCL refuses a file that appeared since the first open, and the mode given at creation
        // leaves no moment when others can read the key.
        const int made = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // fsync counts too: a key that has not reached the disk could be lost, and the player's
        // identity with it.
        const bool written = made >= 0 && WriteAll(made, stored, sizeof stored) && fsync(made) == 0;
        if (made >= 0) {
            close(made);
        }
        sodium_memzero(stored, sizeof stored);
        if (!written) {
            unlink(path.c_str());
            problem = "the player key " + path + " cannot be written";
            return std::nullopt;
        }
    } else {
        problem = "the player key " + path + " cannot be read";
        return std::nullopt;
    }
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_ed25519_sk_to_pk(publicKey, key.secret.data());
    key.publicHex = ToHex(publicKey, sizeof publicKey);
    return key;
}

std::string PlayerKey::Sign(const std::string& message) const {
    unsigned char signature[crypto_sign_BYTES];
    // The string's length is used, so zero bytes inside the message are signed too.
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                         message.size(), secret.data());
    return ToHex(signature, sizeof signature);
}

std::string RandomNonce() {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    return ToHex(bytes, sizeof bytes);
}
