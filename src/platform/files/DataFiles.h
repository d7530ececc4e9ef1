#pragma once
// Reading the game's data files: the loose file on disk, or, when archives are in use and the file
// is missing under dat/, the entry of the packed archive "dat.<extension>" beside it. Images, sounds,
// song texts and charts come through here; the .sco records do not (they are read and written
// directly). OpenDataFile, ReadDataByte, CloseDataFile, UseArchives, SetArchiveExtension and
// SetArchiveKey of platform.h are implemented on top of this.
#include <cstdint>
#include <string>
#include <vector>

// The game writes paths with backslashes; on disk they are '/'.
std::string ToDiskPath(const char* gamePath);

// The whole file at `path` (game or disk form); false when neither the disk nor the archive has it.
bool ReadDataFile(const std::string& path, std::vector<std::uint8_t>& contents);

// Whether ReadDataFile would find the file, without reading it from disk.
bool DataFileExists(const std::string& path);
