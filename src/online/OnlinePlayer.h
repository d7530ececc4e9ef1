#pragma once
// The player as the score server knows them, from this game folder: SERVER, PLAYER_NAME and the key
// in dat/player.key (made on first use).
#include "core/settings/Settings.h"
#include "online/ScoreClient.h"

#include <optional>
#include <string>

inline constexpr const char* PlayerKeyPath = "dat/player.key";

// None, with the reason, when no server is set or the key cannot be had.
std::optional<ScoreClient> ClientOfPlayer(const Settings& settings, std::string& problem);
