#include "import/ImportTurn.h"

void ImportTurn::WaitFor(int song) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return nextToChoose >= song; });
}

void ImportTurn::Finished(int song) {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (static_cast<std::size_t>(song) >= finished.size()) {
            finished.resize(static_cast<std::size_t>(song) + 1, false);
        }
        finished[static_cast<std::size_t>(song)] = true;
        while (static_cast<std::size_t>(nextToChoose) < finished.size() && finished[nextToChoose]) {
            ++nextToChoose;
        }
    }
    changed.notify_all();
}
