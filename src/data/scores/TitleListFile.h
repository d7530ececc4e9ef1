#pragma once
// Small files of the player's own that list song titles, one a line (favourites, recent plays).
// Written atomically, so a crash never leaves half a list; read within a size limit, so a file
// someone dropped in its place can neither block nor exhaust memory.
#include <string>
#include <vector>

// The lines of the file at `path`, empty ones skipped; nothing when it is missing or refused.
std::vector<std::string> ReadTitleList(const std::string& path);
// Replaces the file with `titles`, one a line; false with the reason in `problem` when it fails
// (the old file then stays as it was).
bool WriteTitleList(const std::string& path, const std::vector<std::string>& titles, std::string& problem);
// Removes what an interrupted write of such a list left in dat/.
void RemoveStaleTitleListFiles();
