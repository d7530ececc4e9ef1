#pragma once
// The server's command line.
#include "Rejudge.h"
#include "ScoreServer.h"
#include "gate/RequestGate.h"

#include <optional>
#include <string>
#include <vector>

struct ServerOptions {
    std::string dataFolder;  // SQLite: DIR/scores.sqlite
    std::string databaseUrl; // PostgreSQL instead
    std::string address = "127.0.0.1";
    int port = 8080;
    std::string judge;   // the program that re-judges replays; "" for the one beside the server
    std::string user;    // the unprivileged user to become when started as root
    int workers = 0;     // 0: one per processor
    int connections = 8; // PostgreSQL connections at most, shared by the request threads
    RejudgeLimits rejudge;
    RejudgeShares shares;
    ServerLimits limits;
    GateLimits gate;
    bool help = false; // --help: the usage, and nothing else
};

// None with the reason in `problem` when the arguments are wrong.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& problem);
extern const char* const ServerUsage;
