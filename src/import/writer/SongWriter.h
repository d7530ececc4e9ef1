#pragma once
// Writes one source song as a song of the game: info.txt, thumbnail, charts, music and preview.
#include "import/sources/SourceFiles.h"
#include "import/sources/SourceSong.h"

#include <functional>
#include <string>

// The title `song` asks for before it is made free: its own, else `fallbackTitle`, made safe.
std::string WantedTitle(const SourceSong& song, const std::string& fallbackTitle);

// `chooseTitle` gives the song a free title (songs imported side by side may wait there for their
// turn). On success `title` is the title it got; otherwise `problem` says why and nothing was written.
bool WriteImportedSong(const SourceSong& song, const SourceFiles& files,
                       const std::function<std::string()>& chooseTitle, std::string& title,
                       std::string& problem);
