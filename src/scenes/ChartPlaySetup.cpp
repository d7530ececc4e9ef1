#include "scenes/ChartPlaySetup.h"

#include "core/Context.h"
#include "gamedata/Data.h"

PlaySetup ChartPlaySetup(Context& context, int musicIndex) {
    const Data* data = context.GetData();
    PlaySetup setup;
    setup.chart = data->notes;
    setup.leadIn = context.GetChartLeadIn(1.0);
    const bool known = musicIndex >= 0 && static_cast<std::size_t>(musicIndex) < data->songs.size();
    const int practiceEnd = data->practicePlan.endFrame;
    // A practice chart has its own length; a song that is none ends at once.
    setup.endFrame = Play::EndFrameOf(known ? data->songs[musicIndex].lengthSeconds : 0.0, practiceEnd);
    setup.practising = !data->practice.IsNormal();
    setup.loop = data->practice.loop;
    setup.audioOffsetMs = data->settings.audioOffsetMs;
    setup.keyTiming = data->settings.keyTiming;
    return setup;
}
