#pragma once
// UTF-8 text taken byte by byte.

// A byte that goes on with the character before it rather than starting one.
constexpr bool IsUtf8Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}
