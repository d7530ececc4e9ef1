/*
 * Both encoders let libsodium write its text with a closing zero, then drop that character.
 */
#include "platform/net/Encoding.h"

#include <sodium.h>

std::string ToBase64(const std::uint8_t* bytes, std::size_t size) {
    std::string text(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    text.pop_back();
    return text;
}

std::string ToHex(const std::uint8_t* bytes, std::size_t size) {
    // Two digits a byte and the closing zero: 32 bytes need 65 characters and return 64.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}
