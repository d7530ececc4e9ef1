#pragma once
// A real zelvonia-server for a test: started on a free port of 127.0.0.1 with a store of its own
// (SQLite in a temporary folder, or the PostgreSQL database the test script started), stopped with
// the object. Started as root, it runs as "nobody", as it would be deployed.
#include <string>
#include <sys/types.h>
#include <vector>

class ServerProcess {
public:
    // `database`: "" for SQLite in `dataFolder`, else a postgresql:// URL.
    ServerProcess(const std::string& dataFolder, const std::string& database,
                  std::vector<std::string> extra = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool Ready() const { return ready; }
    int Port() const { return port; }
    pid_t Pid() const { return pid; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
    // SIGKILL, as a crash would; then the process is gone.
    void Kill();

private:
    pid_t pid = -1;
    int port = 0;
    bool ready = false;
};

int FreePort();
