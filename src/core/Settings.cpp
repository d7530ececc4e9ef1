/*
 * Reads the player's settings from system.ini into a Settings value, checks them, and writes them
 * back as text. LoadSettings goes to the file on each call and caches nothing, so a caller sees
 * saved changes only by loading again. Checking happens on reading: a value that fails its test
 * leaves the default in place, so one bad key does not affect the others.
 */
#include "core/Settings.h"

#include "core/PlainText.h"
#include "core/SystemIni.h"
#include "platform/platform.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace {

constexpr const char* LanguageCodes[] = {"ja", "en"};
// Indexed by the numeric value of SongSort for both reading and writing, so the codes must stay in
// the enum's order.
constexpr const char* SongSortCodes[SongSortCount] = {"scan", "title", "composer", "level",
                                                      "bpm",  "clear", "pack",     "recent"};
constexpr const char* SongSortKey = "SORT";

// A plain decimal within [low, high]; anything else gives the fallback.
int ReadRanged(const std::string& path, const char* key, int low, int high, int fallback) {
    const std::string text = GetPrivateProfileString(systemIniSection, key, "", path.c_str());
    // Counts the sign, if there is one, so that an empty text and a lone "-" both end up with no
    // digits and give the fallback.
    std::size_t digits = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // Six characters at most keep std::stoi within int: the largest value it can meet is 999999.
    if (digits == text.size() || text.size() > 6) {
        return fallback;
    }
    for (std::size_t i = digits; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) {
            return fallback;
        }
    }
    const int value = std::stoi(text);
    return value >= low && value <= high ? value : fallback;
}

int Scaled(int volume, int percent) {
    if (percent >= Settings::FullPercent) {
        return volume;
    }
    // Rounds to the nearest level, halves away from zero: 255 at 50 % is 127.5 and becomes 128.
    return static_cast<int>(std::lround(volume * percent / static_cast<double>(Settings::FullPercent)));
}

void Write(const std::string& path, const char* key, const std::string& value) {
    WritePrivateProfileString(systemIniSection, key, value.c_str(), path.c_str());
}

} // namespace

int Settings::MusicLevel(int volume) const {
    return Scaled(volume, musicVolume);
}

int Settings::SeLevel(int volume) const {
    return Scaled(volume, seVolume);
}

bool IsPlayerName(const std::string& name) {
    return !name.empty() && name.size() <= Settings::MaxPlayerNameBytes && IsPlainText(name);
}

bool IsServerUrl(const std::string& url) {
    const std::size_t scheme = url.starts_with("http://") ? 7 : url.starts_with("https://") ? 8 : 0;
    if (scheme == 0 || url.size() > Settings::MaxServerBytes || url.size() == scheme || url[scheme] == '/' ||
        url[scheme] == ':') {
        return false;
    }
    // Bytes of 0x80 and above fail whether char is signed or not: as negative values they are
    // below ' ', as positive ones above 0x7F.
    return std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

Settings LoadSettings() {
    const std::string path = SystemIniPath();
    Settings settings;
    const Settings defaults;
    // The defaults come from the member initialisers of Settings, so a changed default there takes
    // effect here as well.
    settings.audioOffsetMs = ReadRanged(path, "AUDIO_OFFSET", -Settings::MaxAudioOffsetMs,
                                        Settings::MaxAudioOffsetMs, defaults.audioOffsetMs);
    settings.musicVolume = ReadRanged(path, "MUSIC_VOLUME", 0, Settings::FullPercent, defaults.musicVolume);
    settings.seVolume = ReadRanged(path, "SE_VOLUME", 0, Settings::FullPercent, defaults.seVolume);
    // Flags accept just 0 and 1; a stored 2 gives the default, not true.
    settings.fastSlow = ReadRanged(path, "FAST_SLOW", 0, 1, defaults.fastSlow ? 1 : 0) == 1;
    settings.showFps = ReadRanged(path, "SHOW_FPS", 0, 1, defaults.showFps ? 1 : 0) == 1;
    settings.extras = ReadRanged(path, "EXTRAS", 0, 1, defaults.extras ? 1 : 0) == 1;
    const std::string language = GetPrivateProfileString(systemIniSection, "LANGUAGE", "", path.c_str());
    settings.language = language == LanguageCodes[1] ? Language::English : Language::Japanese;
    settings.online = ReadRanged(path, "ONLINE", 0, 1, defaults.online ? 1 : 0) == 1;
    const std::string server = GetPrivateProfileString(systemIniSection, "SERVER", "", path.c_str());
    if (IsServerUrl(server)) {
        settings.server = server.back() == '/' ? server.substr(0, server.size() - 1) : server;
    }
    const std::string name = GetPrivateProfileString(systemIniSection, "PLAYER_NAME", "", path.c_str());
    if (IsPlayerName(name)) {
        settings.playerName = name;
    }
    const std::string sort = GetPrivateProfileString(systemIniSection, SongSortKey, "", path.c_str());
    for (int i = 0; i < SongSortCount; ++i) {
        if (sort == SongSortCodes[i]) {
            settings.songSort = static_cast<SongSort>(i);
        }
    }
    return settings;
}

// The song order is not written here, so saving the options leaves the SORT key as it is;
// SaveSongSort writes that key.
void SaveSettings(const Settings& settings) {
    const std::string path = SystemIniPath();
    Write(path, "AUDIO_OFFSET", std::to_string(settings.audioOffsetMs));
    Write(path, "MUSIC_VOLUME", std::to_string(settings.musicVolume));
    Write(path, "SE_VOLUME", std::to_string(settings.seVolume));
    Write(path, "FAST_SLOW", settings.fastSlow ? "1" : "0");
    Write(path, "SHOW_FPS", settings.showFps ? "1" : "0");
    Write(path, "EXTRAS", settings.extras ? "1" : "0");
    Write(path, "LANGUAGE", LanguageCodes[settings.language == Language::English ? 1 : 0]);
    Write(path, "ONLINE", settings.online ? "1" : "0");
    Write(path, "SERVER", settings.server);
    Write(path, "PLAYER_NAME", settings.playerName);
}

void SaveSongSort(SongSort sort) {
    Write(SystemIniPath(), SongSortKey, SongSortCodes[static_cast<int>(sort)]);
}
