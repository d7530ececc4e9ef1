#pragma once
// Making files and folders that must be new: nothing existing is written over and no link planted on
// the way is followed.
#include <string>

// A new file at `path` (never an existing file or link) holding `bytes`, flushed to disk.
bool WriteNewFile(const std::string& path, const std::string& bytes);

// The folder at `path` (mode 0755), or true when a folder, not a link, is there already.
bool MakeFolder(const std::string& path);

// Replaces the trailing XXXXXX of `pattern` to make a new folder of that name, only the owner's.
bool MakeTemporaryFolder(std::string& pattern);

enum class MoveResult {
    Moved,
    Taken, // something is at the destination already
    Failed,
};

// Renames `from` to `to` unless `to` exists.
MoveResult MoveWithoutReplacing(const std::string& from, const std::string& to);
