/*
 * Reads the text of one .osu file into song texts and one chart, and gives the charts of a set
 * their difficulties. ParseOsuFile first walks the lines and collects raw values by section, then
 * checks them, and only then turns the stored object lines into notes, as these need the complete,
 * sorted timing points. A chart that cannot be used is still returned, with the reason in its skip
 * text. AssignOsuSlots works on all charts of a set after parsing: it passes over those already
 * skipped and gives each of the others a slot or a skip reason.
 */
#include "import/formats/OsuFile.h"

#include "import/ImportLimits.h"
#include "import/formats/ImportedChart.h"
#include "import/formats/Trim.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <sstream>

namespace {

constexpr int OldestVersion = 5;
constexpr int NewestVersion = 14;
constexpr int ManiaMode = 3;
constexpr int HoldBit = 128;
constexpr double PlayfieldWidth = 512.0;
constexpr double OnBeatMs = 2.0; // times are whole milliseconds: a note this close to a beat is on it

// Empty items between commas are kept, so a field's index stays right; an empty item after a last
// comma is not.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream items(line);
    std::string item;
    while (std::getline(items, item, ',')) {
        fields.push_back(Trim(item));
    }
    return fields;
}

// Reads the number at the start of the text and ignores what follows; text without one gives 0.
// Infinity and NaN can come out, so callers must check or clamp before they convert to an integer.
double Number(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// A point where a new tempo starts, with the milliseconds of one beat. ParseOsuFile stores only
// positive beat lengths, so dividing by them is defined.
struct TimingPoint {
    double ms;
    double beatLength;
};

// `points` in time order.
bool OffBeat(const std::vector<TimingPoint>& points, double ms) {
    if (points.empty()) {
        return false;
    }
    // The last point at or before the note, or the first when the note comes before them all.
    auto after = std::upper_bound(points.begin(), points.end(), ms + OnBeatMs,
                                  [](double at, const TimingPoint& p) { return at < p.ms; });
    // The search looked OnBeatMs past the note, so a note at 999 ms already belongs to a point at
    // 1000 ms and isn't measured against the old tempo.
    const TimingPoint* point = after == points.begin() ? &points.front() : &*(after - 1);
    // Counts beats from the point and turns the distance to the nearest whole beat back into
    // milliseconds. With a point at 1000 ms and beats of 500 ms, a note at 2250 lies at 2.5 beats,
    // 250 ms away, and is off the beat; one at 2001 is 1 ms away and on it.
    const double beats = (ms - point->ms) / point->beatLength;
    return std::abs(beats - std::round(beats)) * point->beatLength > OnBeatMs;
}

} // namespace

OsuBeatmap ParseOsuFile(const std::string& text) {
    OsuBeatmap map;
    SourceChart& chart = map.chart;
    std::stringstream lines(text);
    std::string line;
    std::string section;
    std::string titleUnicode;
    std::string artistUnicode;
    std::string creator;
    std::string source;
    // -1 means that the header line has not been met yet; 0 means that the first line with text
    // was something else.
    long long version = -1;
    std::string versionText;
    int mode = 0;
    int keys = -1;
    std::vector<TimingPoint> points;
    std::vector<std::string> objects;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (version < 0) {
            // A UTF-8 byte order mark would keep the header from matching. A line left empty after
            // its removal is passed over like other blank lines before the header.
            if (line.rfind("\xEF\xBB\xBF", 0) == 0) {
                line.erase(0, 3);
            }
            if (line.empty()) {
                continue;
            }
            const std::string header = "osu file format v";
            if (line.rfind(header, 0) == 0) {
                // Cut to 24 characters because this text can end up in the skip reason.
                versionText = line.substr(header.size(), 24);
                version = std::strtoll(versionText.c_str(), nullptr, 10); // saturates, never wraps
            } else {
                version = 0;
            }
            continue;
        }
        if (line.empty() || line.rfind("//", 0) == 0) {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        // Splits at the first colon only, so "Title:Re: Start" keeps "Re: Start" as its value. The
        // sections made of comma lists ignore key and value and use the whole line.
        const std::size_t colon = line.find(':');
        const std::string key = colon == std::string::npos ? "" : Trim(line.substr(0, colon));
        const std::string value = colon == std::string::npos ? "" : Trim(line.substr(colon + 1));
        if (section == "General") {
            if (key == "AudioFilename") {
                chart.music = value;
            } else if (key == "PreviewTime" && Number(value) >= 0.0) {
                map.previewStart = Number(value) / 1000.0;
            } else if (key == "Mode") {
                mode = std::atoi(value.c_str());
            }
        } else if (section == "Metadata") {
            if (key == "Title") {
                map.title = value;
            } else if (key == "TitleUnicode") {
                titleUnicode = value;
            } else if (key == "Artist") {
                map.artist = value;
            } else if (key == "ArtistUnicode") {
                artistUnicode = value;
            } else if (key == "Creator") {
                creator = value;
            } else if (key == "Source") {
                source = value;
            } else if (key == "Version") {
                chart.name = value;
            }
        } else if (section == "Difficulty" && key == "CircleSize") {
            // In mania charts CircleSize holds the number of keys.
            keys = static_cast<int>(std::lround(Number(value)));
        } else if (section == "Events") {
            const std::vector<std::string> fields = Fields(line);
            // The first background line wins. Its file name may stand in quotes, which are taken
            // off.
            if (fields.size() >= 3 && (fields[0] == "0" || fields[0] == "Background") &&
                map.picture.empty()) {
                std::string file = fields[2];
                if (file.size() >= 2 && file.front() == '"' && file.back() == '"') {
                    file = file.substr(1, file.size() - 2);
                }
                map.picture = file;
            }
        } else if (section == "TimingPoints") {
            const std::vector<std::string> fields = Fields(line);
            if (fields.size() >= 2) {
                const double beatLength = Number(fields[1]);
                // Inherited points change scroll speed, not tempo, and are left out. A line too
                // short to have the flag is judged by its beat length, which is negative for
                // inherited points.
                const bool uninherited = fields.size() >= 7 ? fields[6] == "1" : beatLength > 0.0;
                // Lets one point more than the limit in, which is how the check after the loop
                // knows that there were too many.
                if (uninherited && beatLength > 0.0 && points.size() <= MostTimingEntries) {
                    points.push_back({Number(fields[0]), beatLength});
                }
            }
        } else if (section == "HitObjects" && objects.size() <= MostChartNotes) {
            objects.push_back(line); // one more than the cap is enough to refuse the chart
        }
    }
    map.pack = source.empty() ? creator : source;
    // The Latin title goes on the wheel, where the finder's letters and the jumps by first letter reach
    // it; the title in its own script stays as the extra text, which the finder searches too.
    if (map.title.empty()) {
        map.title = titleUnicode;
    } else if (titleUnicode != map.title) {
        map.extra = titleUnicode;
    }
    if (!artistUnicode.empty()) {
        map.artist = artistUnicode;
    }
    if (chart.name.empty()) {
        chart.name = "unnamed";
    }
    // Only the chart is refused from here on: the title, artist and other texts are already filled
    // in and go back with it. A text without any header ends with version -1 and gets the same
    // reason as a wrong header.
    if (version < OldestVersion || version > NewestVersion) {
        chart.skip = version <= 0 ? "not an .osu file" : "file format v" + versionText;
        return map;
    }
    if (mode != ManiaMode) {
        chart.skip = "not osu!mania (mode " + std::to_string(mode) + ")";
        return map;
    }
    if (keys != 4) {
        chart.skip = std::to_string(keys) + " keys";
        return map;
    }
    if (points.size() > MostTimingEntries || objects.size() > MostChartNotes) {
        chart.skip = points.size() > MostTimingEntries
                         ? "more than " + std::to_string(MostTimingEntries) + " timing points"
                         : "more than " + std::to_string(MostChartNotes) + " notes";
        return map;
    }
    // Must come before the sort, as a NaN time has no place in an order, and before the tempo
    // check, which a NaN beat length would pass.
    if (!std::all_of(points.begin(), points.end(), [](const TimingPoint& p) {
            return std::isfinite(p.ms) && std::isfinite(p.beatLength);
        })) {
        chart.skip = "a timing point with a number that is not finite";
        return map;
    }
    // 60000 ms in a minute divided by the beat length gives the tempo: 500 ms is 120 BPM.
    if (std::any_of(points.begin(), points.end(),
                    [](const TimingPoint& p) { return 60000.0 / p.beatLength > HighestTempo; })) {
        chart.skip = "a tempo above " + std::to_string(static_cast<int>(HighestTempo)) + " BPM";
        return map;
    }
    // OffBeat searches by halves and needs this order. Points at the same time keep their file
    // order, so the last of them is the one it finds.
    std::stable_sort(points.begin(), points.end(),
                     [](const TimingPoint& a, const TimingPoint& b) { return a.ms < b.ms; });
    for (const std::string& object : objects) {
        const std::vector<std::string> fields = Fields(object);
        if (fields.size() < 4) {
            continue;
        }
        // Clamped before it becomes an int: x may be any number, or none.
        const double place = std::floor(Number(fields[0]) * 4.0 / PlayfieldWidth);
        // Each column is 128 wide: x = 192 gives 1.5 and so column 1, and x = 512 gives 4 and is
        // held at 3. A NaN fails both comparisons and lands in column 0.
        const int column = place >= 3.0 ? 3 : place >= 0.0 ? static_cast<int>(place) : 0;
        const double ms = Number(fields[2]);
        const long long type = std::strtoll(fields[3].c_str(), nullptr, 10);
        // Starts as a tap that ends where it begins; the hold branch below changes it only when
        // the end lies later.
        SourceNote note{ms / 1000.0, ms / 1000.0, column, false, OffBeat(points, ms)};
        if ((type & HoldBit) != 0 && fields.size() >= 6) {
            // The sixth field of a hold starts with its end time, followed by a colon and sample
            // settings: "2500:0:0:0:0:" gives 2500.
            const double endMs = Number(fields[5].substr(0, fields[5].find(':')));
            if (endMs > ms) {
                note.end = endMs / 1000.0;
                note.hold = true;
            }
        }
        chart.notes.push_back(note);
    }
    // DensityLevel takes the first and last note as the chart's span, so the notes must be in time
    // order before it runs.
    std::stable_sort(chart.notes.begin(), chart.notes.end(), [](const SourceNote& a, const SourceNote& b) {
        return a.start < b.start || (a.start == b.start && a.column < b.column);
    });
    chart.skip = chart.notes.empty() ? "no notes" : ChartLimitProblem(chart);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The first tempo also holds for everything before its point, hence a start far before any
        // note.
        chart.tempo.push_back({i == 0 ? -1e9 : points[i].ms / 1000.0, 60000.0 / points[i].beatLength});
    }
    chart.level = DensityLevel(chart.notes);
    return map;
}

// Collects runs of letters in lower case and looks each one up whole. "4K Hard" gives "k", which
// is no difficulty word, and then "hard", which is 2. With several usual words the first decides.
int NamedSlot(const std::string& version) {
    struct Name {
        const char* word;
        int slot;
    };
    static constexpr Name Names[] = {
        {"beginner", 0}, {"easy", 0},  {"basic", 0},   {"ez", 0},      {"normal", 1},    {"medium", 1},
        {"advanced", 1}, {"nm", 1},    {"hard", 2},    {"hyper", 2},   {"hd", 2},        {"insane", 3},
        {"expert", 3},   {"extra", 3}, {"extreme", 3}, {"another", 3}, {"challenge", 3}, {"master", 3},
        {"lunatic", 3},  {"mx", 3},    {"sc", 3},
    };
    std::string word;
    // Goes one step past the end and reads a space there, so that a word at the very end is looked
    // up too.
    for (std::size_t i = 0; i <= version.size(); ++i) {
        const unsigned char c = i < version.size() ? static_cast<unsigned char>(version[i]) : ' ';
        if (std::isalpha(c) != 0) {
            word += static_cast<char>(std::tolower(c));
            continue;
        }
        for (const Name& name : Names) {
            if (word == name.word) {
                return name.slot;
            }
        }
        word.clear();
    }
    return -1;
}

void AssignOsuSlots(std::vector<SourceChart>& charts) {
    std::vector<std::size_t> usable;
    for (std::size_t i = 0; i < charts.size(); ++i) {
        if (charts[i].skip.empty()) {
            usable.push_back(i);
        }
    }
    // Sorts indexes and leaves the charts in place. Charts with equal note counts keep their
    // order.
    std::stable_sort(usable.begin(), usable.end(), [&](std::size_t a, std::size_t b) {
        return charts[a].notes.size() < charts[b].notes.size();
    });
    const bool named = !usable.empty() && std::all_of(usable.begin(), usable.end(), [&](std::size_t i) {
        return NamedSlot(charts[i].name) >= 0;
    });
    if (named) {
        // Of two charts named for one difficulty the one with more notes keeps it (Easy over Beginner,
        // Expert over Insane).
        for (auto it = usable.rbegin(); it != usable.rend(); ++it) {
            // Runs from the most notes to the fewest. With equal counts the chart that comes later
            // in the list is visited first and keeps the difficulty.
            SourceChart& chart = charts[*it];
            const int slot = NamedSlot(chart.name);
            // Searches only the charts visited before this one, as the rest have not been given
            // their slot yet. Reaching `it` means that the slot is free.
            const auto holder =
                std::find_if(usable.rbegin(), it, [&](std::size_t i) { return charts[i].slot == slot; });
            if (holder == it) {
                chart.slot = slot;
            } else {
                chart.skip = "its difficulty goes to [" + charts[*holder].name + "]";
            }
        }
        return;
    }
    const std::size_t n = usable.size();
    std::vector<std::size_t> kept;
    if (n <= 4) {
        kept = usable;
    } else {
        for (int k = 0; k < 4; ++k) {
            // Spreads four picks over the sorted list, both ends included. With six charts the
            // positions 0, 1.67, 3.33 and 5 round to 0, 2, 3 and 5.
            kept.push_back(usable[static_cast<std::size_t>(std::lround(k * (n - 1) / 3.0))]);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto found = std::find(kept.begin(), kept.end(), usable[i]);
        if (found == kept.end()) {
            charts[usable[i]].skip = "more than four difficulties";
        } else {
            // The place among the kept charts is the slot, so two charts fill 0 and 1 and leave
            // the harder ones empty.
            charts[usable[i]].slot = static_cast<int>(found - kept.begin());
        }
    }
}

// Expects notes sorted by start. 600 notes over 120 s are 5 a second and give level 6. The span
// counts as at least one second, so a single note or one chord doesn't divide by zero.
int DensityLevel(const std::vector<SourceNote>& notes) {
    if (notes.empty()) {
        return 1;
    }
    const double span = std::max(1.0, notes.back().start - notes.front().start);
    const double perSecond = static_cast<double>(notes.size()) / span;
    return std::clamp(static_cast<int>(std::lround(1.2 * perSecond)), 1, 99);
}
