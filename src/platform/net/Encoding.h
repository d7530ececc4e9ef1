#pragma once
// Bytes as text for the score server's JSON: base64 and lower-case hex.
#include <cstddef>
#include <cstdint>
#include <string>

std::string ToBase64(const std::uint8_t* bytes, std::size_t size);
std::string ToHex(const std::uint8_t* bytes, std::size_t size);
