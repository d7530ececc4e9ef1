/*
 * Re-judges a replay by running the judge program on a throwaway game folder and turning its exit
 * code into a verdict. Rejudge first asks the processor budgets, then waits in Enter for a free
 * worker, writes the folder, runs the child, removes the folder and calls Leave, which hands the
 * worker on. The queue, the running counts, the turns and the idle count are shared by the calling
 * threads and guarded by one mutex, which is not held while a child runs. Each successful Enter
 * must be matched by one Leave, or a worker is lost for good.
 */
#include "Rejudge.h"

#include "data/songs/SongInfoFile.h"
#include "data/songs/SongPaths.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* ReplayName = "submitted.zrp";
constexpr std::size_t KeysKept = 10000;
// Taken from a key's budget before the real cost is known, and given back in the settlement.
constexpr double ProvisionalSeconds = 1;
constexpr std::size_t ReasonLimit = 400;
constexpr int RejudgeBpm = 120; // shown by the select screen only, which a re-judging never opens

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Small writes may sit in the stream's buffer, so the flush comes before the state is tested;
    // otherwise a full disk could pass for success.
    return static_cast<bool>(file.flush());
}

// The song folder the game reads: info.txt with the fields the chart's digest covers, and the chart
// at its difficulty (the only one offered).
bool WriteGameFolder(const std::filesystem::path& folder, const ChartRecord& chart,
                     const std::string& replay) {
    const std::filesystem::path song = folder / SongMusicFolder / chart.title / chart.title;
    std::error_code error;
    std::filesystem::create_directories(song / SongChartFolderName, error);
    if (error) {
        return false;
    }
    SongInfo info{};
    SetSongText(info.title, chart.title);
    info.bpm = RejudgeBpm;
    info.lengthSeconds = chart.lengthSeconds;
    info.offsetFrames = chart.offsetFrames;
    // Every difficulty is marked unavailable first, so the one set next is the only chart on
    // offer, matching the one chart file written below.
    std::fill(std::begin(info.level), std::end(info.level), UnavailableLevel);
    info.level[chart.difficulty] = 1;
    return WriteFile(song / SongInfoFileName, SongInfoText(info)) &&
           WriteFile(song / SongChartFolderName / ChartFileNames[chart.difficulty], chart.chart) &&
           WriteFile(folder / ReplayName, replay);
}

// The worker's message without the file's name, which is this server's business.
std::string ReasonFrom(const std::filesystem::path& errors) {
    // A file that cannot be opened reads as empty and gives an empty reason.
    std::ifstream file(errors, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // "--replay: PATH: reason", the path as the game spells it (it may make it absolute).
    const std::string named = std::string(ReplayName) + ": ";
    std::string reason;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(start, end - start);
        // For "--replay: /w/submitted.zrp: wrong score" the text after the file name, "wrong
        // score", is kept. Later matching lines replace earlier ones, and other output is skipped.
        const std::size_t at = line.find(named);
        if (line.starts_with("--replay: ") && at != std::string::npos) {
            reason = line.substr(at + named.size());
        }
        start = end + 1;
    }
    if (reason.size() > ReasonLimit) {
        reason.resize(ReasonLimit);
    }
    return reason;
}

} // namespace

// Zero waiting places become four per worker, so 3 workers let 12 replays wait. A negative address
// share becomes 30 seconds a minute per worker, half of the 60 each can give. The judge path
// should be absolute, since the child changes folder before it is run.
Rejudger::Rejudger(std::string judge, std::string workFolder, int workers, RejudgeLimits limits,
                   RejudgeShares shares)
    : judge(std::move(judge)), workFolder(std::move(workFolder)), limits(limits),
      waitingLimit(shares.waiting > 0 ? shares.waiting : 4 * workers), waitingPerKey(shares.waitingPerKey),
      keyBudget(shares.keySecondsPerMinute),
      addressBudget(shares.addressSecondsPerMinute >= 0 ? shares.addressSecondsPerMinute : 30.0 * workers),
      idle(workers) {}

// An admitted waiter is already counted in running, so it is left out of the waiting part and not
// counted twice. An evicted one still counts until its thread wakes and removes it.
int Rejudger::Holding(const std::string& key) const {
    const auto ofKey = running.find(key);
    return static_cast<int>(std::count_if(waiting.begin(), waiting.end(),
                                          [&](const Waiter& w) { return w.key == key && !w.admitted; })) +
           (ofKey == running.end() ? 0 : ofKey->second);
}

// Blocks the calling thread until it is given a worker or loses its place. Admit skips evicted
// waiters and the search for a victim skips admitted ones, so a waiter never ends up both.
bool Rejudger::Enter(const std::string& key) {
    std::unique_lock lock(mutex);
    const int held = Holding(key);
    const auto waitingOfKey = std::count_if(waiting.begin(), waiting.end(),
                                            [&](const Waiter& w) { return w.key == key && !w.admitted; });
    if (waitingOfKey >= waitingPerKey) {
        return false;
    }
    const auto queued = std::count_if(waiting.begin(), waiting.end(),
                                      [](const Waiter& w) { return !w.admitted && !w.evicted; });
    if (queued >= waitingLimit) {
        // A full queue makes room for a key that holds less than another, or as much but has used
        // less of its processor share: the waiter that holds and used most is told to come back
        // later (so heavy players push out each other, never a lighter one).
        const auto now = std::chrono::steady_clock::now();
        auto victim = waiting.end();
        // The newcomer is ranked as if already queued, hence the added one: holding 0 it starts at
        // 1, so a key holding 3 can be pushed out. Waiters of its own key rank one lower and are
        // never chosen. Pairs compare the count first and the used processor time only when counts
        // are equal.
        std::pair<int, double> most{held + 1, keyBudget.Used(key, now)};
        for (auto other = waiting.begin(); other != waiting.end(); ++other) {
            if (other->admitted || other->evicted) {
                continue;
            }
            const std::pair<int, double> rank{Holding(other->key), keyBudget.Used(other->key, now)};
            // Strictly greater, so a waiter that only equals the newcomer keeps its place.
            if (rank > most) {
                victim = other;
                most = rank;
            }
        }
        if (victim == waiting.end()) {
            return false;
        }
        // The entry is only marked; its own thread holds the iterator and erases it after waking.
        victim->evicted = true;
        admitted.notify_all();
    }
    // A list keeps this iterator valid while other threads add and remove their entries.
    const auto waiter = waiting.insert(waiting.end(), Waiter{key});
    // Run before waiting, since a worker may be idle now and no later Leave would come to hand it
    // over.
    Admit();
    admitted.wait(lock, [&] { return waiter->admitted || waiter->evicted; });
    const bool entered = waiter->admitted;
    waiting.erase(waiter);
    return entered;
}

void Rejudger::Leave(const std::string& key) {
    std::lock_guard lock(mutex);
    // The worker and the key's count are given back before Admit, which reads both to choose the
    // next waiter.
    ++idle;
    if (--running[key] == 0) {
        running.erase(key);
    }
    // Turns are kept while a key comes back (a key that was just served waits behind the others), and
    // forgotten once many keys have gone quiet.
    if (lastTurn.size() > KeysKept) {
        // Keys with replays waiting or running keep their turn; without it they would rank as new
        // and go ahead of the others.
        std::erase_if(lastTurn, [&](const auto& entry) { return Holding(entry.first) == 0; });
    }
    Admit();
}

void Rejudger::Admit() {
    bool any = false;
    // Ranks are worked out afresh for each free worker, because the admission just made raised
    // that key's count. With A running one replay and B none, B is served first even if A queued
    // earlier.
    while (idle > 0) {
        auto chosen = waiting.end();
        std::pair<int, std::uint64_t> best;
        for (auto waiter = waiting.begin(); waiter != waiting.end(); ++waiter) {
            if (waiter->admitted || waiter->evicted) {
                continue;
            }
            const auto ofKey = running.find(waiter->key);
            const auto turn = lastTurn.find(waiter->key);
            // A key without a recorded turn gets 0, below any real one since turns start at 1, so
            // it goes ahead of served keys with as many running.
            const std::pair<int, std::uint64_t> rank{ofKey == running.end() ? 0 : ofKey->second,
                                                     turn == lastTurn.end() ? 0 : turn->second};
            // Equal ranks leave the earlier waiter chosen, which keeps one key's replays in order
            // of arrival.
            if (chosen == waiting.end() || rank < best) {
                chosen = waiter;
                best = rank;
            }
        }
        if (chosen == waiting.end()) {
            break;
        }
        chosen->admitted = true;
        // Booked here under the lock rather than by the woken thread, so the same worker cannot be
        // handed out twice.
        --idle;
        ++running[chosen->key];
        lastTurn[chosen->key] = ++turns;
        any = true;
    }
    if (any) {
        // All waiters share one condition variable, so waking just one could reach a thread that
        // was not chosen.
        admitted.notify_all();
    }
}

RejudgeOutcome Rejudger::Rejudge(const ChartRecord& chart, const std::string& replay, const std::string& key,
                                 const std::string& address) {
    const auto now = std::chrono::steady_clock::now();
    // Both shares must have room, so the longer wait decides.
    const double wait = std::max(keyBudget.WaitFor(key, now), addressBudget.WaitFor(address, now));
    RejudgeOutcome outcome;
    outcome.verdict = RejudgeOutcome::Verdict::Busy;
    if (wait > 0) {
        outcome.reason = "this player or address has used its share of re-judging; try again later";
        // Rounded up so that a wait of 0.3 seconds is not told as 0.
        outcome.retryAfter = static_cast<int>(std::ceil(wait));
        return outcome;
    }
    if (!Enter(key)) {
        outcome.reason = "the server has too many replays waiting to be re-judged; try again later";
        outcome.retryAfter = 10;
        return outcome;
    }
    // Charged a second as it starts, settled when it ends: a key whose replays are still running
    // counts as using its share.
    keyBudget.Charge(key, std::chrono::steady_clock::now(), ProvisionalSeconds);
    // Back to the default verdict, Failed: if the folder cannot be made or written, the result is
    // no longer Busy and its processor time is 0.
    outcome = {};
    std::string pattern = workFolder + "/rejudge-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern names the new folder from here on.
    if (mkdtemp(pattern.data())) {
        if (WriteGameFolder(pattern, chart, replay)) {
            outcome = RunWorker(pattern);
        }
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
    }
    Leave(key);
    const auto done = std::chrono::steady_clock::now();
    // The two charges add up to the real cost: 2.5 seconds is 1 and then 1.5, while 0.2 is 1 and
    // then -0.8. The address had no advance and is charged in full.
    keyBudget.Charge(key, done, outcome.cpuSeconds - ProvisionalSeconds);
    addressBudget.Charge(address, done, outcome.cpuSeconds);
    return outcome;
}

RejudgeOutcome Rejudger::RunWorker(const std::string& folder) {
    const auto start = std::chrono::steady_clock::now();
    const std::string errors = folder + "/errors.txt";
    // Everything the child needs is made before the fork: after it, only calls safe in a child of a
    // threaded process.
    const char* argv[] = {"zelvonia-judge", "--replay", ReplayName, nullptr};
    // The child gets this environment alone and inherits none of the server's variables.
    const char* envp[] = {"LC_ALL=C", nullptr};
    const rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds)};
    const rlim_t memoryLimit =
        limits.memoryBytes > 0 ? static_cast<rlim_t>(limits.memoryBytes) : RLIM_INFINITY;
    const rlimit memory{memoryLimit, memoryLimit};
    // One MiB for any file the child writes, its error output included.
    const rlimit fileSize{1 << 20, 1 << 20};
    const rlimit noCore{0, 0};
    const pid_t child = fork();
    if (child < 0) {
        return {};
    }
    if (child == 0) {
        const int out = open("/dev/null", O_WRONLY);
        // Opened before chdir, so a relative work folder is still resolved from the server's own
        // directory.
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (out < 0 || err < 0 || chdir(folder.c_str()) != 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            setrlimit(RLIMIT_CPU, &cpu) != 0 || setrlimit(RLIMIT_AS, &memory) != 0 ||
            setrlimit(RLIMIT_FSIZE, &fileSize) != 0 || setrlimit(RLIMIT_CORE, &noCore) != 0) {
            // A limit that cannot be set ends the child before the judge starts; 127 falls to the
            // default case below, as does a failed execve.
            _exit(127);
        }
        execve(judge.c_str(), const_cast<char* const*>(argv), const_cast<char* const*>(envp));
        _exit(127);
    }
    int status = 0;
    bool killed = false;
    rusage usage{};
    for (;;) {
        // Polled rather than waited for, so the wall limit can be enforced; wait4 also gives this
        // one child's processor time.
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) {
            break;
        }
        if (!killed && std::chrono::steady_clock::now() - start > std::chrono::seconds(limits.wallSeconds)) {
            // The loop goes on after the kill until the child is reaped, which leaves no zombie
            // and still fills in its usage.
            kill(child, SIGKILL);
            killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    RejudgeOutcome outcome;
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // User and system time together: 1.7 s and 0.5 s give 1 + 1.2 = 2.2.
    outcome.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // A child ended by any signal counts as over its limits, and so does one that exits normally
    // just after the wall limit was hit. The verdict stays Failed, which says nothing about the
    // replay itself.
    if (killed || !WIFEXITED(status)) {
        outcome.reason = "re-judging the replay went beyond its time or memory limit";
        return outcome;
    }
    switch (WEXITSTATUS(status)) {
    case 0:
        outcome.verdict = RejudgeOutcome::Verdict::Equal;
        break;
    case 1:
        outcome.verdict = RejudgeOutcome::Verdict::Differs;
        outcome.reason = ReasonFrom(errors);
        break;
    case 2:
        outcome.verdict = RejudgeOutcome::Verdict::Unjudgeable;
        outcome.reason = ReasonFrom(errors);
        break;
    default:
        outcome.reason = "the re-judging worker could not run";
        break;
    }
    return outcome;
}
