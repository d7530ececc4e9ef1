/*
 * Parses chart text one byte at a time and converts finished rows into notes. Bytes gather in a
 * field buffer, a separator stores the field in the current column, and the fifth column completes
 * the row. Conversion is a separate static step, so the same rows can serve any speed factor.
 */
#include "data/chart/ChartReader.h"

#include "core/Lane.h"
#include "data/NumberText.h"
#include "platform/files/DataFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
constexpr int FieldSeparator = ',';
constexpr int LineFeed = '\n';
constexpr int CommentStart = '/';
} // namespace

bool ChartReader::Feed(int byte) {
    if (ended) {
        return false;
    }
    if (byte < 0 || byte >= DataFileEnd) {
        EndFile();
        return false;
    }
    if (inComment) {
        // The line feed that closes a comment is used up here and ends no field.
        inComment = byte != LineFeed;
        return true;
    }
    if (byte == FieldSeparator || byte == LineFeed) {
        EndField();
    } else if (byte == CommentStart) {
        inComment = true;
        // The column stays as it is, so the text after the comment fills the same column as the
        // discarded field.
        length = 0;
        gathered = false;
    } else {
        // Set even for bytes beyond the limit, which are counted as present but not stored.
        gathered = true;
        if (length < FieldLimit) {
            field[length++] = static_cast<char>(byte);
        }
    }
    return true;
}

void ChartReader::EndFile() {
    ended = true;
    // Without gathered bytes there is no field to end, so a file closing with a line feed gains no
    // extra one.
    if (!inComment && gathered) {
        EndField();
    }
}

void ChartReader::EndField() {
    // The buffer has one byte more than the limit, so the terminator fits even after a full field.
    field[length] = '\0';
    switch (column) {
    case 0:
        row.hitFrame = ReadIntField(field);
        break;
    case 1:
        row.lane = ReadIntField(field);
        break;
    case 2:
        row.kind = ReadIntField(field);
        break;
    case 3:
        row.holdLength = ReadIntField(field);
        break;
    default:
        row.speed = ReadRealField(field);
        rows.push_back(row);
        break;
    }
    column = (column + 1) % ColumnCount;
    length = 0;
    gathered = false;
}

bool ChartReader::ToNote(const ChartRow& row, int offsetFrames, double speedFactor, ChartNote& note) {
    // Only the low byte counts: 256 becomes lane 0, and 255 becomes -1 and is refused below.
    const auto lane = static_cast<std::int8_t>(row.lane & 0xFF);
    const double speed = row.speed * speedFactor;
    if (lane < 0 || lane >= LaneCount || !(speed > 0.0) || !std::isfinite(speed)) {
        return false;
    }
    // A note that would be on its way for more than ten minutes is too slow to be a note.
    const double lead = std::trunc(-HitDistance / speed);
    if (lead < -LongestLeadFrames) {
        return false;
    }
    // Summed in 64 bits so that extreme fields cannot overflow. Hit frame 600, offset 5 and speed
    // 8 give 600 + 5 - 40 = 565.
    const long long spawn =
        static_cast<long long>(row.hitFrame) + offsetFrames + static_cast<long long>(lead);
    note.spawnFrame = static_cast<std::int32_t>(std::clamp<long long>(
        spawn, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    note.lane = lane;
    note.kind = row.kind;
    note.holdLength = row.holdLength;
    note.speed = speed;
    return true;
}
