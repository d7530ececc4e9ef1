#pragma once
#include <string>

// Text that is valid UTF-8 without control characters, direction overrides, zero-width characters or
// non-characters: what a player may call themselves, here and on the score server.
bool IsPlainText(const std::string& text);
