/*
 * Builds the play scene with the host as its context and answers its lead-in and text requests
 * from the host's own data.
 */
#include "tools/PlayHost.h"

#include "core/BitmapFont.h"
#include "data/chart/ChartLeadIn.h"

// Data and effects are declared before game, so both exist when the scene is constructed.
PlayHost::PlayHost() : game(this) {}

void PlayHost::AddNote(int spawnFrame, int lane, int kind, int holdLength, double speed) {
    data.notes.push_back(ChartNote{spawnFrame, static_cast<std::int8_t>(lane), kind, holdLength, speed});
}

int PlayHost::GetChartLeadIn(double) {
    return ChartLeadIn(data.notes);
}

int PlayHost::DrawFontText(int x, int y, const char* text, int r, int g, int b) {
    return DrawBitmapText(data.imgFonts, x, y, text, r, g, b);
}
