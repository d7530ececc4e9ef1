/*
 * Reads StepMania's .sm and .ssc texts into a song with its charts, and gives the charts their
 * difficulties. Tags cuts the text into name and value pairs; ParseSmFile sorts these into song
 * fields, song timing and one ChartBlock per chart. BuildChart turns a block into a chart once all
 * tags are read, with ReadNotes converting rows to beats and the timing's clock converting beats
 * to seconds. A chart that cannot be played stays in the song with a skip reason. AssignSmSlots
 * comes after parsing and looks only at charts without such a reason.
 */
#include "import/formats/SmFile.h"

#include "import/ImportLimits.h"
#include "import/formats/ImportedChart.h"
#include "import/formats/SmTiming.h"
#include "import/formats/Trim.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int MaxRowsPerMeasure = 192;
constexpr int Columns = 4;

struct Tag {
    std::string name; // upper case
    std::string value;
};

std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string WithoutComments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // Jumps to the line feed and lets it be copied below: Tags and ReadNotes both need the
            // line ends.
            i = text.find('\n', i);
            if (i == std::string::npos) {
                break;
            }
        }
        out += text[i];
    }
    return out;
}

bool NextLineIsTag(const std::string& text, std::size_t lineFeed) {
    // Line feeds are not skipped, so a blank line gives false here; the scan in Tags then reaches
    // the blank line's own end and asks again.
    const std::size_t next = text.find_first_not_of(" \t\r", lineFeed + 1);
    return next != std::string::npos && text[next] == '#';
}

// "#NAME:value;" in file order. A value also ends where a line starts with '#', as a missing ';' is
// common in hand-edited files.
std::vector<Tag> Tags(const std::string& raw) {
    const std::string text = WithoutComments(raw);
    std::vector<Tag> tags;
    std::size_t i = text.find('#');
    while (i != std::string::npos) {
        // A ';' before any ':' means a tag without a value. It is passed over, and the search goes
        // on at the next '#'.
        const std::size_t colon = text.find_first_of(":;", i);
        if (colon == std::string::npos || text[colon] != ':') {
            i = colon == std::string::npos ? colon : text.find('#', colon);
            continue;
        }
        std::size_t end = colon + 1;
        // With "#TITLE:Foo" on one line and "#ARTIST:Bar;" on the next, the title ends at the line
        // feed. A last tag without ';' runs to the end of the text.
        while (end < text.size() && text[end] != ';' && !(text[end] == '\n' && NextLineIsTag(text, end))) {
            ++end;
        }
        tags.push_back(
            {Upper(Trim(text.substr(i + 1, colon - i - 1))), text.substr(colon + 1, end - colon - 1)});
        i = end < text.size() ? text.find('#', end) : std::string::npos;
    }
    return tags;
}

// Gives the fallback when the text doesn't start with a number, and also for infinity and NaN, so
// the result is finite as long as the fallback is.
double Number(const std::string& text, double fallback) {
    const std::string trimmed = Trim(text);
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    return end == trimmed.c_str() || !std::isfinite(value) ? fallback : value;
}

// Keeps empty parts and returns at least one. ReadNotes depends on this: an empty measure still
// takes up its four beats, and dropping it would move all later notes forward.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// One row's note characters; keysound indexes "[n]" and attributes "{...}" are dropped.
std::string RowNotes(const std::string& line) {
    std::string notes;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '[' || c == '{') {
            const std::size_t close = line.find(c == '[' ? ']' : '}', i);
            if (close == std::string::npos) {
                break;
            }
            i = close;
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            notes += c;
        }
    }
    return notes;
}

// Beats come from divisions such as 4 * r / 12, so a small rounding error must not turn a note on
// the beat into one off it.
bool OnWholeBeat(double beat) {
    return std::abs(beat - std::round(beat)) < 1e-6;
}

// The notes of a dance-single note block; "" or why the chart cannot be read.
std::string ReadNotes(const std::string& block, const SmTiming& timing, std::vector<SourceNote>& notes) {
    const SmTiming::Clock clock(timing);
    const std::vector<std::string> measures = Split(block, ',');
    // The beat of the hold still open in each column, or -1 when there is none.
    double holdStart[Columns] = {-1.0, -1.0, -1.0, -1.0};
    for (std::size_t m = 0; m < measures.size(); ++m) {
        std::vector<std::string> rows;
        for (const std::string& line : Split(measures[m], '\n')) {
            const std::string row = RowNotes(line);
            // Blank lines must not count, as the number of rows decides how far apart the notes of
            // a measure lie.
            if (!row.empty()) {
                rows.push_back(row);
            }
        }
        if (rows.size() > static_cast<std::size_t>(MaxRowsPerMeasure)) {
            return "measure " + std::to_string(m + 1) + " has " + std::to_string(rows.size()) + " rows";
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (rows[r].size() != static_cast<std::size_t>(Columns)) {
                return "a row of measure " + std::to_string(m + 1) + " is not four columns";
            }
            // A measure is four beats, shared evenly by its rows. In the third measure (m = 2)
            // with 8 rows, row 3 lies at 8 + 1.5 = 9.5 beats and is off the beat.
            const double beat = 4.0 * static_cast<double>(m) + 4.0 * static_cast<double>(r) / rows.size();
            // Stops a huge chart early. It runs before a row is added, so notes that pass the
            // limit in the last row are caught by ChartLimitProblem in BuildChart.
            if (notes.size() > MostChartNotes) {
                return "more than " + std::to_string(MostChartNotes) + " notes";
            }
            for (int column = 0; column < Columns; ++column) {
                const char c = rows[r][static_cast<std::size_t>(column)];
                const double at = clock.Seconds(beat);
                if (c == '1') {
                    notes.push_back({at, at, column, false, !OnWholeBeat(beat)});
                } else if (c == '2' || c == '4') {
                    holdStart[column] = beat;
                } else if (c == '3' && holdStart[column] >= 0.0) {
                    const double head = holdStart[column];
                    notes.push_back({clock.Seconds(head), at, column, true, !OnWholeBeat(head)});
                    holdStart[column] = -1.0;
                }
            }
        }
    }
    for (int column = 0; column < Columns; ++column) {
        if (holdStart[column] >= 0.0) { // a head without its tail is played as a tap
            const double at = clock.Seconds(holdStart[column]);
            notes.push_back({at, at, column, false, !OnWholeBeat(holdStart[column])});
        }
    }
    // A hold is added only when its tail is read, behind taps that started after its head, and
    // unclosed heads come last of all; the sort puts them back in time order.
    std::stable_sort(notes.begin(), notes.end(), [](const SourceNote& a, const SourceNote& b) {
        return a.start < b.start || (a.start == b.start && a.column < b.column);
    });
    return "";
}

// The raw texts of one chart, kept until the whole file is read. Charts of an .sm file leave
// `timing` empty and use the song's.
struct ChartBlock {
    std::string type;
    std::string difficulty;
    std::string meter;
    std::string notes;
    std::vector<Tag> timing; // the chart's own timing tags (.ssc)
};

// A tag replaces the whole list and doesn't add to it. STOPS and FREEZES are two names for one
// list, so the later of them counts.
void ApplyTiming(SmTiming& timing, const Tag& tag) {
    if (tag.name == "OFFSET") {
        timing.offset = Number(tag.value, 0.0);
    } else if (tag.name == "BPMS") {
        timing.bpms = ParseBeatValues(tag.value);
    } else if (tag.name == "STOPS" || tag.name == "FREEZES") {
        timing.stops = ParseBeatValues(tag.value);
    } else if (tag.name == "DELAYS") {
        timing.delays = ParseBeatValues(tag.value);
    } else if (tag.name == "WARPS") {
        timing.warps = ParseBeatValues(tag.value);
    }
}

bool IsTimingTag(const std::string& name) {
    return name == "OFFSET" || name == "BPMS" || name == "STOPS" || name == "FREEZES" || name == "DELAYS" ||
           name == "WARPS";
}

SourceChart BuildChart(const ChartBlock& text, const SmTiming& songTiming) {
    SourceChart chart;
    const std::string type = Trim(text.type);
    const std::string difficulty = Trim(text.difficulty);
    // Only a dance-single chart is named by its difficulty alone, which is the form AssignSmSlots
    // compares. Others keep their type in front, as in "dance-double Hard".
    chart.name = type == "dance-single" ? difficulty : type + " " + difficulty;
    const std::string meterText = Trim(text.meter);
    const double meter = std::strtod(meterText.c_str(), nullptr); // 0, read as 1, when there is none
    // The range is checked before the conversion to int, which is undefined for values that don't
    // fit. The level is set before any return, so a skipped chart has one within 1 to 99 as well.
    const bool levelMeter = std::isfinite(meter) && std::abs(meter) <= HighestMeter;
    chart.level = levelMeter ? std::clamp(static_cast<int>(meter), 1, 99) : 1;
    if (type != "dance-single") {
        chart.skip = "not dance-single";
        return chart;
    }
    if (!levelMeter) {
        chart.skip = "meter " + meterText.substr(0, 24) + " is not a level";
        return chart;
    }
    // Starts from a copy of the song's timing and lets the chart's own tags replace it one by one:
    // a chart that gives only BPMS keeps the song's offset and stops.
    SmTiming timing = songTiming;
    for (const Tag& tag : text.timing) {
        ApplyTiming(timing, tag);
    }
    // Must come before ReadNotes, which builds its clock from this timing.
    chart.skip = timing.Problem();
    if (!chart.skip.empty()) {
        return chart;
    }
    chart.skip = ReadNotes(text.notes, timing, chart.notes);
    if (chart.skip.empty() && chart.notes.empty()) {
        chart.skip = "no notes";
    }
    // Each check runs only while there is no reason yet, so the first one found is the one
    // reported.
    if (chart.skip.empty()) {
        chart.skip = ChartLimitProblem(chart);
    }
    chart.tempo = timing.Tempo();
    return chart;
}

} // namespace

SourceSong ParseSmFile(const std::string& text, bool ssc, const std::string& fileName) {
    SourceSong song;
    song.sourceFile = fileName;
    SmTiming timing;
    std::vector<ChartBlock> charts;
    bool inCharts = false;
    std::string translitTitle;
    std::string background;
    std::string banner;
    for (const Tag& tag : Tags(text)) {
        // From the first NOTEDATA on, every tag belongs to the latest chart. A TITLE or MUSIC
        // found there is ignored and doesn't overwrite the song's.
        if (ssc && tag.name == "NOTEDATA") {
            charts.emplace_back();
            inCharts = true;
            continue;
        }
        if (inCharts) {
            ChartBlock& chart = charts.back();
            if (tag.name == "STEPSTYPE") {
                chart.type = tag.value;
            } else if (tag.name == "DIFFICULTY") {
                chart.difficulty = tag.value;
            } else if (tag.name == "METER") {
                chart.meter = tag.value;
            } else if (tag.name == "NOTES" || tag.name == "NOTES2") {
                chart.notes = tag.value;
            } else if (IsTimingTag(tag.name)) {
                chart.timing.push_back(tag);
            }
            continue;
        }
        if (tag.name == "TITLE") {
            song.title = Trim(tag.value);
        } else if (tag.name == "TITLETRANSLIT") {
            translitTitle = Trim(tag.value);
        } else if (tag.name == "ARTIST") {
            song.artist = Trim(tag.value);
        } else if (tag.name == "SUBTITLE") {
            song.extra = Trim(tag.value);
        } else if (tag.name == "MUSIC") {
            song.music = Trim(tag.value);
        } else if (tag.name == "BACKGROUND") {
            background = Trim(tag.value);
        } else if (tag.name == "BANNER") {
            banner = Trim(tag.value);
        } else if (tag.name == "SAMPLESTART") {
            song.previewStart = Number(tag.value, -1.0);
        } else if (tag.name == "SAMPLELENGTH") {
            song.previewLength = Number(tag.value, -1.0);
        } else if (IsTimingTag(tag.name)) {
            ApplyTiming(timing, tag);
        } else if (!ssc && tag.name == "NOTES") {
            // type:description:difficulty:meter:radar:notes
            const std::vector<std::string> fields = Split(tag.value, ':');
            // An .sm chart is one NOTES value with its fields parted by colons. The description
            // and radar values are not used, and a value with fewer than six fields gives no
            // chart.
            if (fields.size() >= 6) {
                charts.push_back({fields[0], fields[2], fields[3], fields[5], {}});
            }
        }
    }
    if (song.title.empty()) {
        song.title = translitTitle;
    }
    // A background is 4:3 like the thumbnail; a banner is wide and loses most of itself to the crop.
    song.picture = background.empty() ? banner : background;
    // Built only after the loop, since in an .sm file a timing tag may follow the charts it
    // applies to.
    for (const ChartBlock& chart : charts) {
        song.charts.push_back(BuildChart(chart, timing));
    }
    return song;
}

// Compares names in lower case and lets the first chart of a difficulty keep it. Beginner and Easy
// share slot 0: with Beginner, Easy and Hard in the file, Beginner is skipped and the others get 0
// and 2.
void AssignSmSlots(SourceSong& song) {
    static const std::pair<const char*, int> Slots[] = {
        {"easy", 0}, {"medium", 1}, {"hard", 2}, {"challenge", 3}, {"beginner", 0}};
    bool hasEasy = false;
    for (const SourceChart& chart : song.charts) {
        std::string name = chart.name;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        // Looked up in a pass of its own because Beginner may stand before Easy in the file. An
        // Easy chart that is already skipped doesn't count, so Beginner can then fill the slot.
        hasEasy = hasEasy || (chart.skip.empty() && name == "easy");
    }
    bool filled[4] = {};
    for (SourceChart& chart : song.charts) {
        if (!chart.skip.empty()) {
            continue;
        }
        std::string name = chart.name;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (name == "edit") {
            chart.skip = "edit chart";
            continue;
        }
        if (name == "beginner" && hasEasy) {
            chart.skip = "EASY is filled by the Easy chart";
            continue;
        }
        int slot = -1;
        for (const auto& [slotName, number] : Slots) {
            if (name == slotName) {
                slot = number;
            }
        }
        if (slot < 0) {
            chart.skip = "unknown difficulty";
        } else if (filled[slot]) {
            chart.skip = "a chart of this difficulty came first";
        } else {
            chart.slot = slot;
            filled[slot] = true;
        }
    }
}
