/*
 * Reads the best replay kept for a song and difficulty and passes it to the replay desk, but only
 * once its chart identity, title and difficulty match the song list as it stands now. A missing
 * file ends quietly, while other failures to read or match end in the message box.
 */
#include "scenes/select/BestReplay.h"

#include "core/Context.h"
#include "data/replay/ChartIdentity.h"
#include "data/replay/ReplayDesk.h"
#include "data/replay/ReplayStore.h"
#include "data/songs/SongPaths.h"
#include "gamedata/Data.h"
#include "platform/platform.h"

#include <string>

bool BestReplay::Watch(Context& context, int song, int difficulty) {
    ReplayDesk* desk = context.GetReplayDesk();
    const Data* data = context.GetData();
    if (desk == nullptr || data->songs[song].level[difficulty] >= UnavailableLevel) {
        return false;
    }
    const SongInfo& info = data->songs[song];
    const std::string path = BestReplayPath(info.title, difficulty);
    Replay replay;
    std::string problem;
    const ReplayStatus status = ReadReplayFile(path, replay, problem);
    if (status == ReplayStatus::Missing) {
        return false; // no best replay yet
    }
    // The identity is compared first, so a replay that differs in both chart and title is reported
    // as a changed chart.
    if (status == ReplayStatus::Read && replay.header.chart != ChartIdentity(info, difficulty)) {
        problem = "the chart has changed since the replay was recorded";
    } else if (status == ReplayStatus::Read &&
               !(replay.header.title == info.title && replay.header.difficulty == difficulty)) {
        problem = "the replay is of another chart";
    } else if (status == ReplayStatus::Read) {
        desk->Watch(replay);
        return true;
    }
    // Reached with `problem` set by a check above, or as ReadReplayFile left it when the status is
    // neither Missing nor Read.
    ShowMessageBox(
        (std::string(data->settings.Text(TextId::ReplayUnplayable)) + path + ": " + problem).c_str(),
        "caution");
    return false;
}
