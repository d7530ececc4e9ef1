/*
 * Turns a score server's reply into the board to show, whole or not at all. An unexpected status
 * or shape gives no board, a 404 explained by the server gives one without `known` set, and a good
 * answer gives the leading rows and the player's own, both checked by RowOf.
 */
#include "online/BoardView.h"

#include "online/AnswerFields.h"
#include "online/ScoreApi.h"

#include <limits>

namespace {

// As the upper bound in RowOf it makes the casts to int lossless.
constexpr long long MostInt = std::numeric_limits<int>::max();

std::optional<BoardView::Row> RowOf(const nlohmann::json& entry) {
    const auto place = answer::Whole(entry, scoreapi::Place, 1, MostInt);
    const auto name = answer::Text(entry, scoreapi::Name);
    const auto score = answer::Whole(entry, scoreapi::FinalScore, 0, MostInt);
    if (!place || !name || !score) {
        return std::nullopt;
    }
    return BoardView::Row{static_cast<int>(*place), *name, static_cast<int>(*score)};
}

} // namespace

std::optional<BoardView> BoardView::OfAnswer(const HttpReply& reply, std::size_t rows) {
    BoardView board;
    // The false turns exceptions off: text that is not JSON becomes a value that is no object,
    // which the checks below refuse.
    const nlohmann::json body = nlohmann::json::parse(reply.body, nullptr, false);
    // The server's own word that it has no such chart, not a page missing behind a wrong URL.
    if (reply.status == 404 && answer::Text(body, scoreapi::Error)) {
        return board;
    }
    if (reply.status != 200) {
        return std::nullopt;
    }
    const auto entries = body.is_object() ? body.find(scoreapi::Entries) : body.end();
    if (!body.is_object() || entries == body.end() || !entries->is_array()) {
        return std::nullopt;
    }
    board.known = true;
    for (const nlohmann::json& entry : *entries) {
        // Tested before the entry is read, so entries beyond `rows` are neither kept nor checked.
        if (board.top.size() == rows) {
            break;
        }
        auto row = RowOf(entry);
        if (!row) {
            return std::nullopt; // not the board's shape: nothing is shown rather than a part
        }
        board.top.push_back(std::move(*row));
    }
    const auto own = body.find(scoreapi::Player);
    // A missing or null player is a normal answer and leaves `own` unset; a malformed one discards
    // the whole board.
    if (own != body.end() && !own->is_null()) {
        auto row = RowOf(*own);
        if (!row) {
            return std::nullopt;
        }
        board.own = std::move(*row);
    }
    return board;
}
