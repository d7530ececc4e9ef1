/*
 * Starts a server child process for a test, waits until it answers over HTTP, and stops it when
 * the object goes. The constructor settles the port, finds binaries the child may run, builds the
 * arguments, then forks and polls. `pid` carries the state between the methods: above zero there
 * is a child to stop, and -1 makes Kill() and the destructor do nothing. The folder of binaries is
 * chosen once and shared by every ServerProcess in the program.
 */
#include "ServerProcess.h"

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// True when every folder on the way to `path` lets others through and the file lets them run it.
bool OthersCanRun(const std::filesystem::path& path) {
    // For /a/b/x this checks /a/b/x, /a/b and /a, and stops at the root. The same bit means "run"
    // on a file and "pass through" on a folder.
    for (std::filesystem::path part = path; part.has_relative_path(); part = part.parent_path()) {
        struct stat status {};
        if (stat(part.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) {
            return false;
        }
    }
    return true;
}

// The folder of the game and server binaries as the unprivileged user sees them: the build folder,
// or (when root's build folder is closed to others, as a CI checkout may be) copies made once.
std::string BinaryFolder() {
    static const std::string folder = [] {
        const std::filesystem::path build = ZELVONIA_BINARY_DIR;
        if (geteuid() != 0 ||
            (OthersCanRun(build / "zelvonia-judge") && OthersCanRun(build / "zelvonia-server"))) {
            return build.string();
        }
        char pattern[] = "/tmp/zelvonia-binaries-XXXXXX";
        const std::string copies = mkdtemp(pattern);
        // mkdtemp opens the folder to its owner only, so without this the unprivileged user could
        // not reach the copies.
        chmod(copies.c_str(), 0755);
        for (const char* name : {"zelvonia-judge", "zelvonia-server"}) {
            std::filesystem::copy_file(build / name, std::filesystem::path(copies) / name);
        }
        // The atexit handler cannot capture, hence a static. It is built before the handler is
        // registered, so it still exists when the handler runs.
        static const std::string removed = copies;
        std::atexit([] { std::filesystem::remove_all(removed); });
        return copies;
    }();
    return folder;
}

} // namespace

int FreePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address asks for port 0, which lets the kernel choose; getsockname then reads the
    // choice back.
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

ServerProcess::ServerProcess(const std::string& dataFolder, const std::string& database,
                             std::vector<std::string> extra) {
    port = FreePort();
    // A --port in `extra` replaces the free one, so that Port(), Url() and the polling below agree
    // with it.
    for (std::size_t i = 0; i + 1 < extra.size(); ++i) {
        port = extra[i] == "--port" ? std::stoi(extra[i + 1]) : port;
    }
    const std::string binaries = BinaryFolder();
    std::vector<std::string> args = {binaries + "/zelvonia-server", "--port", std::to_string(port), "--judge",
                                     binaries + "/zelvonia-judge"};
    if (database.empty()) {
        args.insert(args.end(), {"--data", dataFolder});
    } else {
        args.insert(args.end(), {"--database", database});
    }
#ifdef ZELVONIA_SANITIZED
    args.insert(args.end(), {"--rejudge-memory", "0"});
#endif
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        std::filesystem::create_directories(dataFolder);
        // The server is told to run as nobody only once that user owns the data folder.
        if (nobody && chown(dataFolder.c_str(), nobody->pw_uid, nobody->pw_gid) == 0) {
            args.insert(args.end(), {"--user", "nobody"});
        }
    }
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        // _exit skips the atexit handlers inherited from the test, one of which may delete the
        // copied binaries.
        _exit(127);
    }
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(1);
    for (int attempt = 0; attempt < 200 && !ready; ++attempt) {
        // Any HTTP response counts, whatever its status. The pauses alone allow about 10 seconds
        // (200 times 50 ms).
        ready = static_cast<bool>(client.Get("/api/leaderboard"));
        if (!ready) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                // The child ended early and is reaped here; its number must not be signalled
                // later, as it could belong to another process.
                pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

void ServerProcess::Kill() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

ServerProcess::~ServerProcess() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        // Leaves the server up to about 5 seconds (100 times 50 ms) to end by itself after
        // SIGTERM.
        for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        Kill();
    }
}
