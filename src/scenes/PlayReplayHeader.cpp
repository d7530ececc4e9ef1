/*
 * Gathers a replay header from the loaded game data, the speed chosen on the select screen and the
 * time of the call.
 */
#include "scenes/PlayReplayHeader.h"

#include "core/Context.h"
#include "core/SceneSelectAccesser.h"
#include "data/replay/ChartIdentity.h"
#include "gamedata/Data.h"
#include "scenes/select/SceneSelect.h"

#include <ctime>

ReplayHeader PlayReplayHeader(Context& context, int musicIndex, int difficulty) {
    const Data* data = context.GetData();
    // musicIndex is not checked here, so the caller must pass one inside songs.
    const SongInfo& song = data->songs[musicIndex];
    ReplayHeader header;
    // Without an identity the header gets a default digest.
    header.chart = ChartIdentity(song, difficulty).value_or(ChartDigest{});
    header.title = song.title;
    header.difficulty = difficulty;
    header.speed = SceneSelect::SpeedFactor(context.GetSceneSelectAccesser()->GetSpeedIndex());
    header.audioOffsetMs = data->settings.audioOffsetMs;
    header.keyTiming = data->settings.keyTiming;
    header.date = static_cast<std::int64_t>(std::time(nullptr));
    header.practice = data->practice;
    return header;
}
