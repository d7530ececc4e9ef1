// zelvonia-server: keeps the scores it has re-judged itself. See the README's "Score server".
#include "Rejudge.h"
#include "ScoreServer.h"
#include "ServerOptions.h"
#include "gate/RequestGate.h"
#include "platform/net/Encoding.h"
#include "store/PostgresDatabase.h"
#include "store/SqlStore.h"
#include "store/SqliteDatabase.h"

#include <sodium.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Points at main's gate from just before the handlers are installed until Listen returns.
RequestGate* running = nullptr;

void StopOnSignal(int) {
    if (running) {
        running->Stop();
    }
}

// Every connection the gate holds is a descriptor: take all the system allows.
void RaiseDescriptorLimit() {
    // Raising the soft limit up to the hard one needs no privilege, so this still works after root
    // was given up. If it fails, the server goes on with the old limit.
    rlimit descriptors{};
    if (getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_cur < descriptors.rlim_max) {
        descriptors.rlim_cur = descriptors.rlim_max;
        setrlimit(RLIMIT_NOFILE, &descriptors);
    }
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "zelvonia-server: %s\n", why.c_str());
    return 2;
}

// A server started as root gives its rights up to `user` before it opens anything.
bool BecomeUser(const std::string& user, std::string& problem) {
    // Without root there are no rights to give up, and `user` is not looked at.
    if (geteuid() != 0) {
        return true;
    }
    if (user.empty()) {
        problem = "started as root: give --user NAME, an unprivileged user to run as";
        return false;
    }
    const passwd* account = getpwnam(user.c_str());
    // Checking the number as well as the name refuses any other account that has root's id.
    if (!account || account->pw_uid == 0) {
        problem = "no unprivileged user " + user;
        return false;
    }
    // The order matters: groups and group id go first, because after setuid the process may no
    // longer change them. The last test tries to become root again, and its success counts as
    // failure.
    if (setgroups(0, nullptr) != 0 || setgid(account->pw_gid) != 0 || setuid(account->pw_uid) != 0 ||
        setuid(0) == 0) {
        problem = "cannot become the user " + user;
        return false;
    }
    return true;
}

// The kernel's link gives the real path even when argv[0] is a bare name found through PATH:
// /opt/z/zelvonia-server leads to /opt/z/zelvonia-judge.
std::string JudgeBeside(const char* argv0) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return ((error ? std::filesystem::path(argv0) : self).parent_path() / "zelvonia-judge").string();
}

} // namespace

int main(int argc, char** argv) {
    std::string problem;
    const auto parsed = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), problem);
    if (!parsed) {
        std::fprintf(stderr, "zelvonia-server: %s\n%s", problem.c_str(), ServerUsage);
        return 2;
    }
    ServerOptions options = *parsed;
    if (options.help) {
        std::fputs(ServerUsage, stdout);
        return 0;
    }
    // The scores, the players' names and the work folders are the server's alone.
    umask(077);
    // A repeated start returns 1, so just a negative result is a failure. This must come before
    // randombytes_buf.
    if (sodium_init() < 0) {
        return Fail("libsodium cannot start");
    }
    // The folders and the database file made below then belong to the unprivileged user.
    if (!BecomeUser(options.user, problem)) {
        return Fail(problem);
    }
    // Writing to a closed connection or pipe would otherwise end the whole process; now the write
    // fails with an error.
    std::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<SqlStore> store;
    std::string workFolder;
    try {
        if (options.databaseUrl.empty()) {
            std::filesystem::create_directories(options.dataFolder);
            const std::string path = options.dataFolder + "/scores.sqlite";
            store = std::make_unique<SqlStore>([path] { return std::make_unique<SqliteDatabase>(path); }, 1);
            workFolder = options.dataFolder + "/work";
        } else {
            // The pool calls the lambda later, for each new connection, so it captures a copy of
            // the address.
            const std::string url = options.databaseUrl;
            store = std::make_unique<SqlStore>([url] { return std::make_unique<PostgresDatabase>(url); },
                                               options.connections);
            // The process id keeps two servers on one machine out of each other's work folder.
            workFolder =
                (std::filesystem::temp_directory_path() / ("zelvonia-server-" + std::to_string(getpid())))
                    .string();
        }
        // Clears what a killed run may have left under the same name.
        std::filesystem::remove_all(workFolder);
        std::filesystem::create_directories(workFolder);
        std::filesystem::permissions(workFolder, std::filesystem::perms::owner_all);
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
    const std::string judge = options.judge.empty() ? JudgeBeside(argv[0]) : options.judge;
    if (access(judge.c_str(), X_OK) != 0) {
        return Fail("the judge " + judge + " cannot be run; give --judge PATH");
    }
    // hardware_concurrency may return 0 when it cannot tell, so at least one worker is used.
    const int workers = options.workers > 0
                            ? options.workers
                            : static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    Rejudger rejudger(judge, workFolder, workers, options.rejudge, options.shares);
    // Drawn afresh at each start and handed to both the ScoreServer and the gate.
    unsigned char secretBytes[32];
    randombytes_buf(secretBytes, sizeof secretBytes);
    const std::string secret = ToHex(secretBytes, sizeof secretBytes);
    options.limits.threads = options.gate.workers;
    ScoreServer server(*store, rejudger, options.limits, secret);
    const int inner = server.Bind();
    if (inner == 0) {
        return Fail("cannot bind a port of 127.0.0.1 for the request threads");
    }
    // Listen keeps the main thread busy, so the inner server needs a thread of its own.
    std::thread serving([&server] { server.Serve(); });
    RaiseDescriptorLimit();
    RequestGate gate(options.gate, inner, secret);
    // Set before the handlers are installed, so the first signal already finds the gate.
    running = &gate;
    std::signal(SIGTERM, StopOnSignal);
    std::signal(SIGINT, StopOnSignal);
    std::fprintf(stderr, "zelvonia-server: listening on %s:%d, schema version %d\n", options.address.c_str(),
                 options.port, SqlStore::SchemaVersion());
    const bool served = gate.Listen(options.address, options.port);
    // The gate has finished by now, so the inner server can stop. The join must come before main
    // returns, because destroying a joinable thread ends the process.
    running = nullptr;
    server.Stop();
    serving.join();
    // With an error code the cleanup does not throw, and the exit status still tells how Listen
    // went.
    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
    return served ? 0 : Fail("cannot listen on " + options.address + ":" + std::to_string(options.port));
}
