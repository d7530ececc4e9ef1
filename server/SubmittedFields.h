#pragma once
// What a submission's fields must be beyond their JSON type: a file's bytes as base64 of at most so
// many, and a title a song folder can have.
#include <cstddef>
#include <optional>
#include <string>

// The bytes of `text`; none when it is not base64 or decodes to more than `limit` bytes.
std::optional<std::string> FromBase64(const std::string& text, std::size_t limit);

// Length limits for the JSON text that carries base64 of the largest allowed file.
constexpr std::size_t Base64Of(std::size_t bytes) {
    return (bytes + 2) / 3 * 4;
}

// A title the game can name its song folder with and write into info.txt unchanged.
bool IsSongTitle(const std::string& title);
