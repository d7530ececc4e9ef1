#pragma once
#include <string>

// "<current directory>/system.ini", the settings file of the game folder. Built without a length
// limit, so a deep game folder still reads and writes its own file.
std::string SystemIniPath();

// The section that holds every setting.
inline constexpr const char* systemIniSection = "Config";

// RENDERER: who the player wants to draw the frames ("auto" when not set); the platform is told
// before it starts.
std::string RendererSetting();
