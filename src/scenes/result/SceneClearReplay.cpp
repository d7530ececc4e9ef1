// The result screen's replays and online scores: the play just made kept as a replay and handed to
// the score server, what became of both, and the play watched again.
#include "core/Context.h"
#include "data/replay/ReplayCodec.h"
#include "data/replay/ReplayDesk.h"
#include "data/replay/ReplayStore.h"
#include "gamedata/Data.h"
#include "online/OnlineService.h"
#include "platform/platform.h"
#include "scenes/PlayColours.h"
#include "scenes/PlayReplayHeader.h"
#include "scenes/ReplayHints.h"
#include "scenes/result/SceneClear.h"

#include <cstdio>
#include <string>

namespace {
constexpr const char* ReplayNotSavedText = "REPLAY NOT SAVED";
constexpr unsigned SubmitColour = 0x7DFF8A;
constexpr int PracticeHintedX = 20; // the bottom row, under the timing rows, left of the frame rate
constexpr int PracticeHintedY = 460;
constexpr int PlotMarkY = 64; // in the title band, left of the title
constexpr int PlotKeysY = 88; // in the plot's header row, right of its EARLY label
} // namespace

// The replay is written after the record, and its failure never touches the record.
void SceneClear::SaveReplayOfPlay(bool best) {
    ReplayDesk* desk = context->GetReplayDesk();
    if (desk == nullptr) {
        return;
    }
    const Data* data = context->GetData();
    ReplayHeader& header = desk->Recording().header;
    header = PlayReplayHeader(*context, musicIndex, difficulty);
    header.result = outcome.ToReplayResult();
    std::string problem;
    if (!SaveReplay(desk->Recording(), best, problem)) {
        replayNotSaved = true;
        std::fprintf(stderr, "replay not saved: %s\n", problem.c_str());
        ShowMessageBox((std::string(data->settings.Text(TextId::ReplayNotSaved)) + problem).c_str(), Caption);
    }
    OnlineService* online = context->GetOnline();
    if (online != nullptr && header.practice.IsNormal()) {
        submitTicket = online->Submit(EncodeReplay(desk->Recording()), header);
    }
}

// What became of the play on the score server (ONLINE=1 only), in the free foot of the counts panel.
void SceneClear::DrawSubmitState() {
    const OnlineService* online = context->GetOnline();
    if (online == nullptr || submitTicket < 0) {
        return;
    }
    const SubmitState state = online->StateOf(submitTicket);
    char text[48] = "";
    switch (state.stage) {
    case SubmitState::Stage::Sending:
        std::snprintf(text, sizeof text, "SUBMITTING...");
        break;
    case SubmitState::Stage::Submitted:
        std::snprintf(text, sizeof text, "SUBMITTED \u00B7 #%d", state.place);
        break;
    case SubmitState::Stage::Queued:
        std::snprintf(text, sizeof text, "OFFLINE \u00B7 QUEUED");
        break;
    case SubmitState::Stage::Refused:
        std::snprintf(text, sizeof text, "REFUSED BY THE SERVER");
        break;
    case SubmitState::Stage::None:
        return;
    }
    DrawTextAt(28, 352, text, state.stage == SubmitState::Stage::Refused ? NotSavedColour : SubmitColour, 0);
}

// Back to the select screen below, then the play again from the journal.
void SceneClear::WatchReplay() {
    ReplayDesk* desk = context->GetReplayDesk();
    if (desk == nullptr) {
        return;
    }
    const Replay replay = desk->Watched() != nullptr ? *desk->Watched() : desk->Recording();
    const Data* data = context->GetData();
    HaltSound(data->seSa);
    HaltSound(data->seBcd);
    timer = 0;
    phase = ResultFadeIn;
    context->ReturnScene(SceneIdSelect);
    desk->Watch(replay);
    context->PushScene(SceneIdGame);
    context->PushScene(SceneIdLoading);
}

// "REPLAY" over the result of a replay, a replay that could not be kept, and the keys. The plot page's
// frame takes the row under the title band, so there the mark moves up into the band and the keys into
// the plot's header row; what the results page says of the practice and the submission stays there.
void SceneClear::DrawReplayState() {
    const int markY = showingPlot ? PlotMarkY : 100;
    if (replayed) {
        DrawTextAt(20, markY, "REPLAY", ReplayColour, 0);
    }
    const Practice& practice = context->GetData()->practice;
    if (!practice.IsNormal() && !showingPlot) {
        // No record was kept: the result says what was practised. The keys' hint takes the rest of
        // its row, so with the hint it says so along the bottom.
        const bool hinted = ReplayKeyHintsShown(context->GetData()->settings);
        DrawFormattedTextAt(hinted ? PracticeHintedX : 100, hinted ? PracticeHintedY : 100, PracticeColour,
                            "PRACTICE  %s", practice.Describe().c_str());
    }
    if (replayNotSaved) {
        DrawTextAt(372, 212, ReplayNotSavedText, NotSavedColour, 0);
    }
    if (!showingPlot) {
        DrawSubmitState();
    }
    if (timer > ZAcceptedAfter && ReplayKeyHintsShown(context->GetData()->settings)) {
        const Settings& settings = context->GetData()->settings;
        DrawTextAt(400, showingPlot ? PlotKeysY : 100,
                   settings.Text(showingPlot ? TextId::ReplayKeysPlot : TextId::ReplayKeysResult), HintColour,
                   0);
    }
}
