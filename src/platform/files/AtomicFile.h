#pragma once
// Replacing a small file so that it is either the old one or the complete new one, also after a
// crash or a power cut, and so that no link planted in its folder can redirect the write.
#include <string>
#include <string_view>

// Writes `bytes` to a fresh temporary file beside `path` (a new name made with O_EXCL | O_NOFOLLOW,
// so an existing file or link is never opened), flushes it to disk, renames it over `path` and
// flushes the folder. False with the reason in `problem` when any step fails; the old file then
// stays as it was and the temporary file is removed.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string& problem);

// Removes what an interrupted ReplaceFileAtomically (or an older version of the game) may have
// left in `folder` for the files whose names end in `targetSuffix`. Links are removed, never followed.
void RemoveStaleTemporaryFiles(const std::string& folder, std::string_view targetSuffix);

// True when `name` is a temporary name that ReplaceFileAtomically makes, or made, for a file whose
// name ends in `targetSuffix`.
bool IsTemporaryFileName(std::string_view name, std::string_view targetSuffix);
