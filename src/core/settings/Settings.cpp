/*
 * Turns the text values of system.ini into a checked Settings value and back again, leaving the
 * file access to SystemIni. Numbers and flags pass through ReadRanged, while the server and player
 * name have their own tests, which other code can call before saving. SaveSettings writes what it
 * is given; the limits are applied when LoadSettings reads the values again.
 */
#include "core/settings/Settings.h"

#include "core/settings/SystemIni.h"
#include "core/text/PlainText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace {

constexpr const char* LanguageCodes[] = {"ja", "en"};
// SaveSongSort picks the code by enum value and LoadSettings turns the position back into the
// enum, so reordering this list would change the meaning of stored values.
constexpr const char* SongSortCodes[SongSortCount] = {"scan", "title", "composer", "level",
                                                      "bpm",  "clear", "pack",     "recent"};

// A plain decimal within [low, high]; anything else gives the fallback.
int ReadRanged(const char* key, int low, int high, int fallback) {
    const std::string text = SystemIni::ReadText(key);
    std::size_t digits = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // Leading zeros count towards the six characters: "000100" reads as 100, but "0000100" gives
    // the fallback. The limit also keeps std::stoi from overflowing.
    if (digits == text.size() || text.size() > 6) {
        return fallback;
    }
    for (std::size_t i = digits; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) {
            return fallback;
        }
    }
    const int value = std::stoi(text);
    // A number outside the range is replaced by the fallback, not clamped: a music volume of 150
    // reads as 100 because that is the default, and an audio offset of 600 reads as 0, not 500.
    return value >= low && value <= high ? value : fallback;
}

int Scaled(int volume, int percent) {
    // Full volume returns the level unchanged, and higher percentages cannot amplify it.
    if (percent >= Settings::FullPercent) {
        return volume;
    }
    // Dividing by a double keeps the fraction for lround; integer division would cut 255 * 30 /
    // 100 = 76.5 down to 76, where this gives 77.
    return static_cast<int>(std::lround(volume * percent / static_cast<double>(Settings::FullPercent)));
}

} // namespace

int Settings::MusicLevel(int volume) const {
    return Scaled(volume, musicVolume);
}

int Settings::SeLevel(int volume) const {
    return Scaled(volume, seVolume);
}

bool IsPlayerName(const std::string& name) {
    // The limit counts bytes, not characters: ten kana of three bytes each fit in 32, eleven do
    // not.
    return !name.empty() && name.size() <= Settings::MaxPlayerNameBytes && IsPlainText(name);
}

bool IsServerUrl(const std::string& url) {
    const std::size_t scheme = url.starts_with("http://") ? 7 : url.starts_with("https://") ? 8 : 0;
    if (scheme == 0 || url.size() > Settings::MaxServerBytes || url.size() == scheme || url[scheme] == '/' ||
        url[scheme] == ':') {
        return false;
    }
    return std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

std::string KeptServerUrl(const std::string& url) {
    // Removes a single slash and leaves other text alone; an empty string comes back empty.
    return url.ends_with('/') ? url.substr(0, url.size() - 1) : url;
}

Settings LoadSettings() {
    Settings settings;
    const Settings defaults;
    settings.audioOffsetMs = ReadRanged(SystemIni::AudioOffset, -Settings::MaxAudioOffsetMs,
                                        Settings::MaxAudioOffsetMs, defaults.audioOffsetMs);
    settings.musicVolume = ReadRanged(SystemIni::MusicVolume, 0, Settings::FullPercent, defaults.musicVolume);
    settings.seVolume = ReadRanged(SystemIni::SeVolume, 0, Settings::FullPercent, defaults.seVolume);
    settings.keyTiming = ReadRanged(SystemIni::KeyTiming, 0, 1, defaults.keyTiming ? 1 : 0) == 1;
    settings.fastSlow = ReadRanged(SystemIni::FastSlow, 0, 1, defaults.fastSlow ? 1 : 0) == 1;
    settings.showFps = ReadRanged(SystemIni::ShowFps, 0, 1, defaults.showFps ? 1 : 0) == 1;
    settings.extras = ReadRanged(SystemIni::Extras, 0, 1, defaults.extras ? 1 : 0) == 1;
    const std::string language = SystemIni::ReadText(SystemIni::Language);
    // Only the exact text "en" selects English; a missing key, "EN" or any other code reads as
    // Japanese.
    settings.language = language == LanguageCodes[1] ? Language::English : Language::Japanese;
    settings.online = ReadRanged(SystemIni::Online, 0, 1, defaults.online ? 1 : 0) == 1;
    const std::string server = SystemIni::ReadText(SystemIni::Server);
    // A refused address leaves `server` empty, its default, even when ONLINE is 1.
    if (IsServerUrl(server)) {
        settings.server = KeptServerUrl(server);
    }
    const std::string name = SystemIni::ReadText(SystemIni::PlayerName);
    if (IsPlayerName(name)) {
        settings.playerName = name;
    }
    const std::string sort = SystemIni::ReadText(SystemIni::Sort);
    // With no matching code, songSort keeps its default, the folder scan order.
    for (int i = 0; i < SongSortCount; ++i) {
        if (sort == SongSortCodes[i]) {
            settings.songSort = static_cast<SongSort>(i);
        }
    }
    return settings;
}

// Each key is written by its own call. SORT is left out, so a Settings value loaded earlier cannot
// put back an old wheel order.
void SaveSettings(const Settings& settings) {
    SystemIni::Write(SystemIni::AudioOffset, std::to_string(settings.audioOffsetMs));
    SystemIni::Write(SystemIni::MusicVolume, std::to_string(settings.musicVolume));
    SystemIni::Write(SystemIni::SeVolume, std::to_string(settings.seVolume));
    SystemIni::Write(SystemIni::FastSlow, settings.fastSlow ? "1" : "0");
    SystemIni::Write(SystemIni::ShowFps, settings.showFps ? "1" : "0");
    SystemIni::Write(SystemIni::Extras, settings.extras ? "1" : "0");
    SystemIni::Write(SystemIni::Language, LanguageCodes[settings.language == Language::English ? 1 : 0]);
    SystemIni::Write(SystemIni::Online, settings.online ? "1" : "0");
    SystemIni::Write(SystemIni::Server, settings.server);
    SystemIni::Write(SystemIni::PlayerName, settings.playerName);
    SystemIni::Write(SystemIni::KeyTiming, settings.keyTiming ? "1" : "0");
}

void SaveSongSort(SongSort sort) {
    // The enum value is used as an index without a check, so it must be one of the SongSortCount
    // orders.
    SystemIni::Write(SystemIni::Sort, SongSortCodes[static_cast<int>(sort)]);
}
