#pragma once
// Where the game's files lie. The player's folder is the working directory and takes every write.
// Installed, the data shipped with the game lies in a folder of its own behind it: a relative path
// the player's folder does not hold is read from the shipped folder. Run from a checkout there is one
// folder, the working directory, as always.
#include <string>
#include <vector>

struct GameFolderPair {
    std::string player;  // empty: the working directory as it is
    std::string shipped; // empty: none
};

// The folders for a binary at `executable`. Installed means the shipped data (a folder holding dat/)
// lies at `shippedRelative` from the binary's folder; the player's folder is then `chosen`, else
// $XDG_DATA_HOME/zelvonia, else $HOME/.local/share/zelvonia (a relative XDG_DATA_HOME is ignored, as
// the XDG rules say). Not installed: `chosen` alone, or the working directory.
GameFolderPair ChooseGameFolders(const std::string& executable, const std::string& shippedRelative,
                                 const std::string& chosen, const char* xdgDataHome, const char* home);

// ChooseGameFolders for this program: `chosen` is the folder named on the command line, else
// $ZELVONIA_GAME_FOLDER.
GameFolderPair GameFoldersOfThisProgram(const std::string& chosen);

// `path` made absolute against the working directory, before EnterGameFolders changes it.
std::string AbsolutePath(const std::string& path);

// Makes the pair current: creates the player's folder where missing (new folders mode 0700, as the
// XDG rules ask), with dat/ in it and, when there is a shipped folder, a copy of its settings file
// (`settingsFile`) when the player has none; then enters it. False with the reason in `problem` when
// that fails.
bool EnterGameFolders(const GameFolderPair& folders, const char* settingsFile, std::string& problem);

// The folders a read of `diskPath` looks in, in order: "" (the path as it is), then the shipped
// folder when there is one and the path is relative.
std::vector<std::string> GameFolderRoots(const std::string& diskPath);

// `diskPath` inside `root` (one of GameFolderRoots).
std::string InGameFolder(const std::string& root, const std::string& diskPath);

// The first of GameFolderRoots where something (a file, a folder, a link) lies at `diskPath`, joined
// with it; `diskPath` itself when nothing lies anywhere.
std::string FindGameFile(const std::string& diskPath);
