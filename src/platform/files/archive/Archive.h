#pragma once
// Packed data archives: a ZIP of the files under dat/, every entry AES-256 encrypted with the key.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The most bytes an entry may inflate to; a larger one is refused before it is inflated.
constexpr std::size_t ArchiveEntryLimit = std::size_t{256} * 1024 * 1024;

// Reads entry `entryName` (relative to dat/, '/' separators) from the archive file `archivePath`.
// False when the archive or entry is missing, damaged, larger than `maxBytes` (at most
// ArchiveEntryLimit), or does not decrypt with `key`; `contents` is replaced only on success. The first
// failure of an archive that exists prints one line on stderr naming it. Archives stay open between calls
// (see Archive.cpp); not thread-safe, like the game.
bool ReadArchiveEntry(const std::string& archivePath, const std::string& key, const std::string& entryName,
                      std::vector<std::uint8_t>& contents, std::size_t maxBytes = ArchiveEntryLimit);

// Whether the archive lists entry `entryName`, without decrypting it; for files that are only looked for.
bool ArchiveHasEntry(const std::string& archivePath, const std::string& key, const std::string& entryName);

// True when `entryName` names a file inside dat/: relative, '/'-separated, no empty, "." or ".."
// part, no backslash, no drive letter. The reader ignores other entries and the packer refuses them.
bool IsSafeEntryName(const std::string& entryName);
