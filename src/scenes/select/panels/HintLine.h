#pragma once
// The line at the bottom of the select screen: the key hint, or the finder while it is open, or for a
// moment the answer to a library key.
class LibraryKeys;
struct Settings;
class SongFinder;

class HintLine {
public:
    static void Draw(const Settings& settings, const SongFinder& finder, const LibraryKeys& library);
};
