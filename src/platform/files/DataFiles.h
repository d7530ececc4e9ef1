#pragma once
// Reading the game's data files: the loose file on disk, or, when archives are in use and the file
// is missing under dat/, the entry of the packed archive "dat.<extension>" beside it. Images, sounds,
// song texts and charts come through here; the .sco records do not (they are read and written
// directly). OpenDataFile, ReadDataByte, CloseDataFile, UseArchives, SetArchiveExtension and
// SetArchiveKey of platform.h are implemented on top of this.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What ReadDataByte gives past the end of a file, and so what the readers of the game's text files
// take as their end.
constexpr int DataFileEnd = 0xFF;

// The game writes paths with backslashes; on disk they are '/'.
std::string ToDiskPath(const char* gamePath);

// The most bytes a data file of this path may hold, by its kind: song texts 64 KiB, music 256 MiB,
// charts, pictures and anything else 16 MiB.
std::size_t DataFileLimit(const std::string& path);

// The whole file at `path` (game or disk form), within DataFileLimit; false when neither the disk nor
// the archive has it. Something at the path that is not a regular file within the limit counts as
// missing, with one line on stderr naming it.
bool ReadDataFile(const std::string& path, std::vector<std::uint8_t>& contents);

// Whether ReadDataFile would find the file, without reading it from disk.
bool DataFileExists(const std::string& path);

// Whether data files missing on disk are looked for in the packed archive "dat.<extension>", and the
// archive's key; for the whole run.
int UseArchives(int on);
int SetArchiveExtension(const char* extension);
int SetArchiveKey(const char* key);
