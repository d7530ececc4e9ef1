#pragma once
#include "core/FrameRate.h"
#include "data/chart/ChartNote.h"
#include "data/chart/ChartRow.h"

#include <vector>

// Reads one chart file, fed byte by byte. ',' and line feeds end a field alike, every five fields
// make a row whatever lines they stand on, '/' starts a comment up to the line feed and discards
// the field it interrupts, and 0xFF ends the file. A field still holding bytes at the end of the
// file ends there too, so a last row without a line feed is kept; an incomplete row is dropped.
class ChartReader {
public:
    static constexpr int ColumnCount = 5;
    static constexpr int FieldLimit = 63; // bytes a field keeps

    // Takes the next byte as ReadDataByte gives it: false once the file has ended (0xFF, or any value
    // outside 0..254), and for every byte after that.
    bool Feed(int byte);

    const std::vector<ChartRow>& Rows() const { return rows; }
    // Fields of the incomplete row dropped at the end of the file (0 when every row was complete).
    int DroppedFields() const { return ended ? column : 0; }

    // Frames a note may travel from its spawn to its hit position: ten minutes.
    static constexpr double LongestLeadFrames = 10 * 60 * FramesPerSecond;

    // The note a row becomes in a play with this offset and speed factor; false when the row makes
    // no playable note (lane byte outside 0..3, speed not above 0 or not finite, or so slow that the
    // note would travel longer than LongestLeadFrames).
    static bool ToNote(const ChartRow& row, int offsetFrames, double speedFactor, ChartNote& note);

private:
    void EndField();
    void EndFile();

    std::vector<ChartRow> rows;
    ChartRow row{};
    char field[FieldLimit + 1] = {};
    int length = 0;
    bool gathered = false;
    bool inComment = false;
    bool ended = false;
    int column = 0;
};
