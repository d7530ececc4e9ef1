/*
 * Settles the order in which songs imported on several threads pick their titles. A song moves to
 * Passed either from Expected or, when skipped early, straight from Unknown, and every change
 * wakes the waiting threads to look again. ChooseTitle relies on an earlier Expect for the same
 * song, since it builds on the base stored there.
 */
#include "import/ImportTurn.h"

#include "import/writer/SongFolderBuilder.h"

#include <algorithm>

namespace {

// Two bases can end with the same title only when they agree up to their first " (" or over their
// first 24 bytes: FreeTitle only appends " (n)", cutting a long base for it but never below 25 bytes.
constexpr std::size_t FamilyBytes = 24;

std::string Family(const std::string& base) {
    // Without a " (" find returns npos and the 24 bytes decide; "Night (2)" gives "Night".
    return base.substr(0, std::min(base.find(" ("), FamilyBytes));
}

} // namespace

ImportTurn::Song& ImportTurn::At(int song) {
    if (static_cast<std::size_t>(song) >= songs.size()) {
        songs.resize(static_cast<std::size_t>(song) + 1);
    }
    return songs[static_cast<std::size_t>(song)];
}

void ImportTurn::Expect(int song, const std::string& base) {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        Song& expected = At(song);
        expected.state = State::Expected;
        expected.base = base;
        expected.family = Family(base);
    }
    changed.notify_all();
}

bool ImportTurn::MayChoose(int song) {
    const std::string& family = At(song).family;
    for (int before = firstNotPassed; before < song; ++before) {
        const Song& other = songs[static_cast<std::size_t>(before)];
        // An Unknown song holds up all later ones, because its family cannot be compared yet.
        if (other.state == State::Unknown || (other.state == State::Expected && other.family == family)) {
            return false;
        }
    }
    return true;
}

std::string ImportTurn::ChooseTitle(int song) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return MayChoose(song); });
    Song& chooser = At(song);
    const std::string title = FreeTitle(chooser.base, taken);
    taken.insert(title);
    // Finished locks the same mutex, which is not recursive, so it must be released first.
    lock.unlock();
    Finished(song);
    return title;
}

bool ImportTurn::Taken(const std::string& title) {
    const std::lock_guard<std::mutex> lock(mutex);
    return taken.count(title) != 0;
}

void ImportTurn::Finished(int song) {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        At(song).state = State::Passed;
        // Moves only over an unbroken run of passed songs, so everything below firstNotPassed
        // needs no further look in MayChoose.
        while (static_cast<std::size_t>(firstNotPassed) < songs.size() &&
               songs[static_cast<std::size_t>(firstNotPassed)].state == State::Passed) {
            ++firstNotPassed;
        }
    }
    changed.notify_all();
}
