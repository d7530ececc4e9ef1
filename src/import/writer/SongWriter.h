#pragma once
// Writes one source song as a song of the game: info.txt, thumbnail, charts, music and preview.
#include "import/sources/SourceFiles.h"
#include "import/sources/SourceSong.h"

#include <functional>
#include <string>
#include <vector>

// The title `song` asks for before it is made free: its own, else `fallbackTitle`, made safe.
std::string WantedTitle(const SourceSong& song, const std::string& fallbackTitle);

enum class ImportOutcome { Written, Known, Failed };

// `known` are the songs the game had before this import that this one may repeat (SongsTitled of its
// wanted title; none to import it again whatever). `chooseTitle` gives the song a free title (songs
// imported side by side may wait there for their turn). Written: `title` is the title it got. Known:
// `title` is the song it repeats, and nothing was written. Failed: `problem` says why, and nothing
// was written.
ImportOutcome WriteImportedSong(const SourceSong& song, const SourceFiles& files,
                                const std::vector<std::string>& known,
                                const std::function<std::string()>& chooseTitle, std::string& title,
                                std::string& problem);
