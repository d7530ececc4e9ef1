#pragma once
// The JSON API's answers, shared by the routes' files: a body, or a refusal as {"error": "..."}.
#include "ScoreServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

void Answer(httplib::Response& response, int status, const nlohmann::json& body);
void Refuse(httplib::Response& response, int status, const std::string& why);
// The one refusal after which the game gives the play up: the replay itself can never be ranked.
void RefuseReplay(httplib::Response& response, int status, const std::string& why);
// The server's own failure or lack of room: the client keeps the play and sends it again after the
// pause.
void Fail(httplib::Response& response, const std::string& why,
          int retryAfter = ScoreServer::RetryAfterSeconds);
// Refused before its body was read: the connection cannot be used again.
void RefuseUnread(httplib::Response& response, int status, const std::string& why);
