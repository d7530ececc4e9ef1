#pragma once
// The server's web pages: the charts it knows, a chart's leaderboard and a player's scores. Plain
// HTML and CSS made on the server, in the game's night-and-neon look; every name is escaped.
#include "store/Store.h"

#include <string>
#include <vector>

std::string EscapeHtml(const std::string& text);
// One page of the charts: `charts` from the `page`th (from 0) of `pages`, `total` in all.
std::string ChartsPage(const std::vector<ChartSummary>& charts, int total, int page, int pages);
std::string BoardPage(const ChartRecord& chart, const std::vector<BoardEntry>& board);
std::string PlayerPage(const std::string& key, const std::string& name,
                       const std::vector<PlayerScore>& scores);
std::string MissingPage(const std::string& what);
