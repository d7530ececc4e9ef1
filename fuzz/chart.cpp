// Chart reader: any bytes give rows; every row that becomes a note is playable, at every speed factor
// and offset the game can meet, and the lead-in never overflows.
#include "data/chart/ChartLeadIn.h"
#include "data/chart/ChartReader.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ChartReader reader;
    for (std::size_t i = 0; i < size && reader.Feed(data[i]); ++i) {
    }
    reader.Feed(0xFF);
    if (reader.DroppedFields() < 0 || reader.DroppedFields() >= ChartReader::ColumnCount) {
        std::abort();
    }
    for (const int offset : {0, 10, INT_MAX, INT_MIN}) {
        for (const double factor : {0.75, 1.0, 1.5, 2.0}) {
            std::vector<ChartNote> notes;
            ChartNote note;
            for (const ChartRow& row : reader.Rows()) {
                if (ChartReader::ToNote(row, offset, factor, note)) {
                    if (note.lane < 0 || note.lane > 3 || !(note.speed > 0.0) || !std::isfinite(note.speed)) {
                        std::abort();
                    }
                    notes.push_back(note);
                }
            }
            if (ChartLeadIn(notes) < 0) {
                std::abort();
            }
        }
    }
    return 0;
}
