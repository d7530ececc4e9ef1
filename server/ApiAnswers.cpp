/*
 * Writes a status and a JSON body into an httplib response: each variant ends in Answer, and those
 * that need a header add it once the body is set.
 */
#include "ApiAnswers.h"

#include "online/ScoreApi.h"

void Answer(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    // Titles are the song author's bytes; what is not UTF-8 is shown replaced rather than refused here.
    response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                         "application/json");
}

void Refuse(httplib::Response& response, int status, const std::string& why) {
    Answer(response, status, {{scoreapi::Accepted, false}, {scoreapi::Error, why}});
}

void RefuseReplay(httplib::Response& response, int status, const std::string& why) {
    // Built here because Refuse has no place for the extra reason field.
    Answer(
        response, status,
        {{scoreapi::Accepted, false}, {scoreapi::Error, why}, {scoreapi::Reason, scoreapi::InvalidReplay}});
}

void Fail(httplib::Response& response, const std::string& why, int retryAfter) {
    Refuse(response, 503, why);
    response.set_header("Retry-After", std::to_string(retryAfter));
}

void RefuseUnread(httplib::Response& response, int status, const std::string& why) {
    Refuse(response, status, why);
    // Bytes of the body may still be on the socket, where they would be taken for the start of the
    // next request.
    response.set_header("Connection", "close");
}
