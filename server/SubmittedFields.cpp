/*
 * Decodes base64 through libsodium under a limit on the bytes it yields, and tests a title byte by
 * byte for use as a folder name.
 */
#include "SubmittedFields.h"

#include <sodium.h>

std::optional<std::string> FromBase64(const std::string& text, std::size_t limit) {
    // The 3 added bytes make up for a last group lost in the division; 8 characters get room for 9
    // bytes.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Given `end`, libsodium reports success even when it stopped early, so the position is
    // compared too.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size() || length > limit) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

bool IsSongTitle(const std::string& title) {
    if (title.empty() || title.size() > 63 || title.front() == '.' || title.front() == ' ' ||
        title.back() == ' ') {
        return false;
    }
    for (const char c : title) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fall below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || byte == 0xFF || c == '/' || c == '\\' || c == ':' || c == ';') {
            return false;
        }
    }
    return true;
}
