// zelvonia-server: keeps the scores it has re-judged itself. See the README's "Score server".
#include "Rejudge.h"
#include "ScoreServer.h"
#include "ServerOptions.h"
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
#include <thread>
#include <unistd.h>

namespace {

ScoreServer* running = nullptr;

void StopOnSignal(int) {
    if (running) {
        running->Stop();
    }
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "zelvonia-server: %s\n", why.c_str());
    return 2;
}

// A server started as root gives its rights up to `user` before it opens anything.
bool BecomeUser(const std::string& user, std::string& problem) {
    if (geteuid() != 0) {
        return true;
    }
    if (user.empty()) {
        problem = "started as root: give --user NAME, an unprivileged user to run as";
        return false;
    }
    const passwd* account = getpwnam(user.c_str());
    if (!account || account->pw_uid == 0) {
        problem = "no unprivileged user " + user;
        return false;
    }
    if (setgroups(0, nullptr) != 0 || setgid(account->pw_gid) != 0 || setuid(account->pw_uid) != 0 ||
        setuid(0) == 0) {
        problem = "cannot become the user " + user;
        return false;
    }
    return true;
}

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
    if (sodium_init() < 0) {
        return Fail("libsodium cannot start");
    }
    if (!BecomeUser(options.user, problem)) {
        return Fail(problem);
    }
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
            const std::string url = options.databaseUrl;
            store = std::make_unique<SqlStore>([url] { return std::make_unique<PostgresDatabase>(url); },
                                               options.connections);
            workFolder =
                (std::filesystem::temp_directory_path() / ("zelvonia-server-" + std::to_string(getpid())))
                    .string();
        }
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
    const int workers = options.workers > 0
                            ? options.workers
                            : static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    Rejudger rejudger(judge, workFolder, workers, options.rejudge);
    ScoreServer server(*store, rejudger, options.limits);
    running = &server;
    std::signal(SIGTERM, StopOnSignal);
    std::signal(SIGINT, StopOnSignal);
    std::fprintf(stderr, "zelvonia-server: listening on %s:%d, schema version %d\n", options.address.c_str(),
                 options.port, SqlStore::SchemaVersion());
    const bool served = server.Listen(options.address, options.port);
    running = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
    return served ? 0 : Fail("cannot listen on " + options.address + ":" + std::to_string(options.port));
}
