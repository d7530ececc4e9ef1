/*
 * Checks the server setting before it touches the key, so a game with no server set never gets a
 * key file made here.
 */
#include "online/OnlinePlayer.h"

#include "platform/files/DataFiles.h"

std::optional<ScoreClient> ClientOfPlayer(const Settings& settings, std::string& problem) {
    if (settings.server.empty()) {
        problem = "no score server is set (SERVER in system.ini)";
        return std::nullopt;
    }
    auto key = PlayerKey::LoadOrCreate(ToDiskPath(PlayerKeyPath), problem);
    if (!key) {
        return std::nullopt;
    }
    return ScoreClient(settings.server, std::move(*key), settings.playerName);
}
