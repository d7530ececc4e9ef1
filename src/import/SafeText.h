#pragma once
// Texts from other games become fields of info.txt and names of files, so they are cleaned first.
#include <cstddef>
#include <string>

// No '/', '\', ':' or ';' (they would split a path or an info.txt field: replaced by '-', and a ':'
// ending a word before a space by " -"), no control bytes, no byte order marks or bidirectional
// controls, invalid UTF-8 bytes replaced by '?', white space trimmed, cut to `limit` bytes at a
// character boundary. A text of only dots becomes underscores.
std::string SafeText(const std::string& text, std::size_t limit);

// The longest start of `text` of at most `limit` bytes that ends at a UTF-8 character boundary.
std::string CutUtf8(const std::string& text, std::size_t limit);
