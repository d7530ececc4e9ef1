#pragma once
// Songs imported side by side get the titles they would get imported one at a time, in the order of
// the command line: a song chooses its title only once every song before it that could end with the
// same title has chosen its own or finished, and a title chosen is taken for the rest of the import,
// even before its song is in place. A title two songs share goes to the same one whatever the number
// of workers, and " (2)" to the other, while songs of other titles never wait for each other.
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class ImportTurn {
public:
    // `song` will ask for `base` when its music is made; until then songs after it wait for it.
    void Expect(int song, const std::string& base);
    // Blocks until no song before `song` may still take one of the titles `song` could get, then gives
    // it the first free title from its base on that no song of this import has taken.
    std::string ChooseTitle(int song);
    // A song of this import has chosen `title`.
    bool Taken(const std::string& title);
    // `song` has finished, imported or skipped.
    void Finished(int song);

private:
    enum class State { Unknown, Expected, Passed };
    struct Song {
        State state = State::Unknown;
        std::string base;
        std::string family; // songs of different families never get the same title
    };

    Song& At(int song); // with `mutex` held
    bool MayChoose(int song);

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Song> songs;
    int firstNotPassed = 0;
    std::set<std::string> taken;
};
