#pragma once
// Writes one source song as a song of the game: info.txt, thumbnail, charts, music and preview.
#include "import/SourceFiles.h"
#include "import/SourceSong.h"

#include <functional>
#include <string>

// `fallbackTitle` names the song when its own title is empty. `beforeTitle` runs just before a free
// title is chosen (songs imported side by side wait there for their turn). On success `title` is the
// title it got; otherwise `problem` says why and nothing was written.
bool WriteImportedSong(const SourceSong& song, const SourceFiles& files, const std::string& fallbackTitle,
                       const std::function<void()>& beforeTitle, std::string& title, std::string& problem);
