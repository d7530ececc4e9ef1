#pragma once
// INI files read and written like the Windows private-profile functions: section and key names
// compare without case, the first matching section and key win, lines that are neither a section
// header nor "key=value" are ignored when reading and kept as they are when writing.
#include <string>

// The value of `key` in `section` read as a decimal integer the way atoi does (leading blanks, a sign,
// digits; anything else ends the number, no digits give 0). A missing file, section or key, or an
// empty value, gives `defaultValue`.
int ReadIniInt(const std::string& path, const std::string& section, const std::string& key, int defaultValue);

// The value of `key` in `section` as written, without surrounding blanks or quotes; `defaultValue` for a
// missing file, section or key.
std::string ReadIniString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& defaultValue);

// Sets `key` in `section` to `value`, creating the file, the section or the key as needed; every other
// line stays as it was. The file is replaced as a whole, so a failed write leaves the old one. False
// when the file cannot be written.
bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);
