#pragma once
// Songs imported side by side take their titles in the order of the command line, as one at a time
// would: song i chooses its title only once every song before it has finished, so a title two songs
// share goes to the same one whatever the number of workers, and " (2)" to the other.
#include <condition_variable>
#include <mutex>
#include <vector>

class ImportTurn {
public:
    // Blocks until every song before `song` has finished.
    void WaitFor(int song);
    // `song` has finished, imported or skipped.
    void Finished(int song);

private:
    std::mutex mutex;
    std::condition_variable changed;
    int nextToChoose = 0;
    std::vector<bool> finished;
};
