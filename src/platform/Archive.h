#pragma once
// Packed data archives: a ZIP of the files under dat/, every entry AES-256 encrypted with the key.
#include <cstdint>
#include <string>
#include <vector>

// Reads entry `entryName` (relative to dat/, '/' separators) from the archive file `archivePath`.
// False when the archive or entry is missing, damaged, or does not decrypt with `key`.
bool ReadArchiveEntry(const std::string& archivePath, const std::string& key, const std::string& entryName,
                      std::vector<std::uint8_t>& contents);
