#pragma once
// Writes one source song as a song of the game: info.txt, thumbnail, charts, music and preview.
#include "import/SourceFiles.h"
#include "import/SourceSong.h"

#include <string>

// `fallbackTitle` names the song when its own title is empty. On success `title` is the title it got;
// otherwise `problem` says why and nothing was written.
bool WriteImportedSong(const SourceSong& song, const SourceFiles& files, const std::string& fallbackTitle,
                       std::string& title, std::string& problem);
