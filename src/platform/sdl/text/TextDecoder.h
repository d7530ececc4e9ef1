#pragma once
// Song packs come in UTF-8 or in Shift-JIS; the text renderer and message boxes take UTF-8.
#include <string>
#include <string_view>

class TextDecoder {
public:
    static bool IsValidUtf8(std::string_view text);
    // The text itself when it is valid UTF-8, otherwise its Shift-JIS (CP932) reading.
    static std::string ToUtf8(std::string_view text);
};
