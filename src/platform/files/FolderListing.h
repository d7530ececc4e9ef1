#pragma once
// A folder of the game listed as the game sees it: the player's folder with the shipped one behind it.
#include <string>
#include <vector>

struct DirectoryEntry {
    std::string name;
    bool isDirectory;
};

// Entries of a folder (not "." and ".."), sorted by name; of two entries with one name the player's
// stands. False when no folder of the pair could be listed.
bool ListGameFolder(const char* path, std::vector<DirectoryEntry>& entries);

// A stamp of a folder of the game in each folder of the pair: it changes whenever an entry is added to
// it, removed from it or renamed in it (the folder's own modification time and identity); "" when
// there is no such folder.
std::string GameFolderStamp(const char* path);
