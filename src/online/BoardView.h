#pragma once
// A chart's board as the score server last gave it, read from the server's answer with every field
// checked, and no more rows than the game shows.
#include "platform/net/HttpExchange.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct BoardView {
    struct Row {
        int place = 0;
        std::string name;
        int score = 0;
    };
    bool known = false; // false: the server has no such chart (nobody has played it there)
    std::vector<Row> top;
    Row own; // place 0: the player has no score on it

    // The board in the leaderboard's answer, at most `rows` of its top; none when the answer is not
    // one (no server, its own failure, a wrong shape).
    static std::optional<BoardView> OfAnswer(const HttpReply& reply, std::size_t rows);
};
