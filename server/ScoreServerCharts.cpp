// The upload of a chart, kept with the first replay of it that re-judges.
#include "ScoreServer.h"

#include "ApiAnswers.h"
#include "JsonFields.h"
#include "SubmittedFields.h"
#include "data/chart/ChartReader.h"
#include "data/replay/ChartDigest.h"
#include "gate/RequestCheck.h"
#include "online/ScoreApi.h"
#include "platform/net/Encoding.h"

#include <algorithm>

namespace {

// Bytes the game reads as a chart: complete rows to their end, at least one a playable note.
bool IsChart(const std::string& bytes, int offsetFrames) {
    ChartReader reader;
    // One false from Feed rejects the whole upload, so later bytes are not looked at.
    for (const char c : bytes) {
        if (!reader.Feed(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    // -1 marks the end of the input and cannot be mistaken for a byte: the cast above keeps those
    // at 0 to 255, so a 0xFF arrives as 255.
    reader.Feed(-1);
    ChartNote note{};
    // Both halves are needed: dropped fields fail the bytes even when good rows came before them,
    // and an empty row list makes any_of false. The converted note is only a test and is thrown
    // away.
    return reader.DroppedFields() == 0 &&
           std::any_of(reader.Rows().begin(), reader.Rows().end(), [&](const ChartRow& row) {
               return ChartReader::ToNote(row, offsetFrames, 1.0, note);
           });
}

} // namespace

// A chart is kept only with a replay of it that re-judges: the server stores no bytes nobody played.
void ScoreServer::PostChart(const httplib::Request& request, const std::string& body,
                            httplib::Response& response) {
    std::string key;
    if (!Admit(request, body, response, key)) {
        return;
    }
    JsonFields fields(body, {scoreapi::Hash, scoreapi::Title, scoreapi::Difficulty, scoreapi::OffsetFrames,
                             scoreapi::LengthSeconds, scoreapi::Chart, scoreapi::Replay});
    // The fields are read together and judged once by Valid; none of these optionals may be
    // dereferenced before that check.
    const auto hash = fields.Text(scoreapi::Hash, 64, 64);
    const auto title = fields.Text(scoreapi::Title, 1, 63);
    const auto difficulty = fields.Whole(scoreapi::Difficulty, 0, 3);
    const auto offset = fields.Whole(scoreapi::OffsetFrames, -36000, 36000);
    const auto length = fields.Real(scoreapi::LengthSeconds, 1e-3, 3600.0);
    // The bound is on the base64 text, so an oversized file is turned away before decoding: 1 MiB
    // (1048576 bytes) makes at most 1398104 characters.
    const auto text = fields.Text(scoreapi::Chart, 1, Base64Of(ChartLimit));
    const auto replayText = fields.Text(scoreapi::Replay, 1, Base64Of(ReplayLimit));
    if (!fields.Valid()) {
        Refuse(response, 400, fields.Problem());
        return;
    }
    if (!IsHex(*hash, 64)) {
        Refuse(response, 400, "\"hash\" must be 64 lower-case hex digits");
        return;
    }
    if (!IsSongTitle(*title)) {
        Refuse(response, 400, "\"title\" cannot name a song");
        return;
    }
    const auto chart = FromBase64(*text, ChartLimit);
    if (!chart) {
        Refuse(response, 400, "\"chart\" must be base64 of at most 1 MiB");
        return;
    }
    // The digest covers the bytes, the offset and the length, but neither title nor difficulty;
    // that is why the lookups below need the difficulty beside the hash.
    const ChartDigest digest = DigestOfChart(reinterpret_cast<const std::uint8_t*>(chart->data()),
                                             chart->size(), static_cast<std::int32_t>(*offset), *length);
    if (ToHex(digest.data(), digest.size()) != *hash) {
        Refuse(response, 422, "the chart and its fields do not make the hash they were sent with");
        return;
    }
    // A known chart skips the checks below, its replay is not even decoded, and nothing is
    // written. The same hash under another difficulty counts as unknown.
    const bool known = store.HasChart(*hash, static_cast<int>(*difficulty));
    if (!known) {
        if (!IsChart(*chart, static_cast<int>(*offset))) {
            Refuse(response, 422, "\"chart\" is not a chart: no playable note, or bytes after its end");
            return;
        }
        // A quota of 0 turns this off; with 5, the sixth new chart is refused. It stands before
        // the replay work so that a full quota costs no re-judging.
        if (limits.chartsPerKey > 0 && store.ChartsUploadedBy(key) >= limits.chartsPerKey) {
            Refuse(response, 429,
                   "this player has uploaded as many charts as the server keeps for one player");
            return;
        }
        const auto played = ReadReplay(*replayText, response);
        if (!played) {
            return;
        }
        const ReplayHeader& header = played->second.header;
        // The replay names its chart itself. Without this match a replay of some other chart could
        // vouch for these bytes.
        if (ToHex(header.chart.data(), header.chart.size()) != *hash || header.difficulty != *difficulty) {
            RefuseReplay(response, 422, "the replay is not a play of this chart");
            return;
        }
        // Verify takes its own copy and retitles that, so the title stored below is the submitted
        // one and not the replay's.
        const ChartRecord record{
            *hash, *title, static_cast<int>(*difficulty), static_cast<int>(*offset), *length, *chart, key};
        RejudgeOutcome outcome;
        if (!Verify(record, played->first, played->second, key, request, response, outcome)) {
            return;
        }
        // Reached only when Verify returned true. Only the chart is stored here; the replay's
        // score has to come through PostScore.
        store.AddChart(record);
    }
    Answer(response, known ? 200 : 201,
           {{scoreapi::Accepted, true},
            {scoreapi::Hash, *hash},
            {scoreapi::Difficulty, *difficulty},
            {scoreapi::Known, known}});
}
