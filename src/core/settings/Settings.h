#pragma once
// The player's settings in system.ini besides the window and the lane keys. A missing, unknown or
// out-of-range value reads as the default, and with every key at its default the game is the one it
// always was: whatever the game draws beyond that screen by screen shows only with `extras`.
#include "core/settings/SongSort.h"
#include "core/text/GameText.h"

#include <string>

struct Settings {
    static constexpr int MaxAudioOffsetMs = 500;
    static constexpr int FullPercent = 100;
    static constexpr std::size_t MaxPlayerNameBytes = 32;
    static constexpr std::size_t MaxServerBytes = 200;

    int audioOffsetMs = 0;                  // AUDIO_OFFSET: how late the player hears the music, -500..500
    bool keyTiming = false;                 // KEY_TIMING: presses judged at their keys' own times
    int musicVolume = 100;                  // MUSIC_VOLUME: % of the music's level, 0..100
    int seVolume = 100;                     // SE_VOLUME: % of the sound effects' level, 0..100
    bool fastSlow = true;                   // FAST_SLOW: FAST or SLOW under every judgement but Perfect
    bool showFps = true;                    // SHOW_FPS: the frame-rate text
    bool extras = false;                    // EXTRAS: what the game adds to the original screens
    Language language = Language::Japanese; // LANGUAGE: ja or en
    bool online = false;                    // ONLINE: scores go to a score server and its boards show
    std::string server;                     // SERVER: the score server's URL (http:// or https://)
    std::string playerName = "PLAYER";      // PLAYER_NAME: the name shown beside the player's scores
    SongSort songSort = SongSort::Scan;     // SORT: the order of the select wheel

    // A 0..255 platform volume scaled by the music or effect volume (100 % leaves it as it is).
    int MusicLevel(int volume) const;
    int SeLevel(int volume) const;
    const char* Text(TextId id) const { return GameText(id, language); }
};

// A display name the score server takes: 1 to 32 bytes of printable UTF-8.
bool IsPlayerName(const std::string& name);
// An http:// or https:// URL naming a host, in printable ASCII without spaces.
bool IsServerUrl(const std::string& url);
// A server's URL as the game keeps it: without a trailing '/', so paths join with one.
std::string KeptServerUrl(const std::string& url);

// Reads the settings from system.ini.
Settings LoadSettings();
// Writes every key of the settings to system.ini, each one replaced as a whole.
void SaveSettings(const Settings& settings);
// Writes only the wheel's order, which the select screen changes by itself.
void SaveSongSort(SongSort sort);
