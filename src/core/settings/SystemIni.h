#pragma once
// system.ini, the settings file of the game folder: its name, its one section and every key the game
// keeps there. Whatever reads or writes the file goes through here.
#include "core/Lane.h"

#include <string>

class SystemIni {
public:
    static constexpr const char* FileName = "system.ini";
    static constexpr const char* Section = "Config";

    // The window: its style and whether the style dialog shows at every start.
    static constexpr const char* WinStyle = "WIN_STYLE";
    static constexpr const char* WinStyleAsking = "WIN_STYLE_ASKING";
    // The key code of each lane, in lane order.
    static constexpr const char* LaneKeys[LaneCount] = {"KEY_0", "KEY_1", "KEY_2", "KEY_3"};
    // The player's settings.
    static constexpr const char* AudioOffset = "AUDIO_OFFSET";
    static constexpr const char* KeyTiming = "KEY_TIMING";
    static constexpr const char* MusicVolume = "MUSIC_VOLUME";
    static constexpr const char* SeVolume = "SE_VOLUME";
    static constexpr const char* FastSlow = "FAST_SLOW";
    static constexpr const char* ShowFps = "SHOW_FPS";
    static constexpr const char* Extras = "EXTRAS";
    static constexpr const char* Language = "LANGUAGE";
    static constexpr const char* Online = "ONLINE";
    static constexpr const char* Server = "SERVER";
    static constexpr const char* PlayerName = "PLAYER_NAME";
    static constexpr const char* Sort = "SORT";
    // Who draws the frames ("auto" when not set); the platform is told before it starts.
    static constexpr const char* Renderer = "RENDERER";

    // "<current directory>/system.ini". Built without a length limit, so a deep game folder still
    // reads and writes its own file.
    static std::string Path();
    // The key's whole number, or the fallback when the file or the key is missing.
    static int ReadInt(const char* key, int fallback);
    // The key's text; empty when the file or the key is missing.
    static std::string ReadText(const char* key);
    // Replaces the key's value as a whole; false when the file could not be written.
    static bool Write(const char* key, const std::string& value);
};

// RENDERER, or "auto" when it is not set.
std::string RendererSetting();
