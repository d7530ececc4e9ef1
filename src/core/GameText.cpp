#include "core/GameText.h"

namespace {

struct TextPair {
    const char* japanese;
    const char* english;
};

// In the order of TextId.
constexpr TextPair Texts[] = {
    {"WindowStyleの値が不正 #AppMain", "The WindowStyle value is invalid #AppMain"},
    {"From AppMain::ReturnScene\n指定されたシーンが見つかりませんでした。",
     "From AppMain::ReturnScene\nThe requested scene was not found."},
    {"譜面データの読み取りに失敗しました。From:Load", "The chart could not be read. From:Load"},
    {"info.txtの読み込みに失敗しました。", "info.txt could not be read. "},
    {"曲名をファイル名に使えません。", "The title cannot be used as a file name. "},
    {"曲の長さが正しくありません。", "The song length is not valid. "},
    {"遊べる難易度がありません。", "The song has no playable difficulty. "},
    {"ESC：キーコンフィグ TAB：オプション C：調整 PgUp/Dn・/：検索",
     "ESC: KEY CONFIG  TAB: OPTIONS  C: CALIBRATE  PGUP/DN /: FIND"},
    {"検索：%s_", "FIND: %s_"},
    {"キーを入力してください", "Press a key"},
    {"コンフィグを保存しました", "Key configuration saved"},
    {"ゲームに戻る", "Back to the game"},
    {"最初から", "Restart"},
    {"曲選択に戻る", "Back to music select"},
    {"FPS：%.2f", "FPS: %.2f"},
    {"ウィンドウモードを選択してください", "Choose the window mode"},
    {"フルスクリーン(640×480)", "Full screen (640×480)"},
    {"ウィンドウ(640×480)", "Window (640×480)"},
    {"ウィンドウ(960×720)", "Window (960×720)"},
    {"ウィンドウ(1280×960)", "Window (1280×960)"},
    {"起動時に毎回聞く", "Ask at every start"},
    {"ゲーム開始", "Start"},
    {"曲のオフセットが大きすぎます。", "The song offset lies too far. "},
    {"コンフィグを保存できませんでした", "Key configuration not saved"},
    {"ハイスコアを保存できませんでした。From:SceneClear\n",
     "The high score could not be saved. From:SceneClear\n"},
    {"並び順：フォルダ", "ORDER: FOLDERS"},
    {"並び順：曲名", "ORDER: TITLE"},
    {"並び順：作曲者", "ORDER: COMPOSER"},
    {"並び順：レベル", "ORDER: LEVEL"},
    {"並び順：BPM", "ORDER: BPM"},
    {"並び順：クリア", "ORDER: CLEAR"},
    {"並び順：パック", "ORDER: PACK"},
    {"並び順：最近遊んだ曲", "ORDER: RECENTLY PLAYED"},
    {"お気に入りのみ表示", "FAVOURITES ONLY"},
    {"全曲表示", "ALL SONGS"},
    {"お気に入りに追加しました", "ADDED TO FAVOURITES"},
    {"お気に入りから外しました", "REMOVED FROM FAVOURITES"},
    {"お気に入りがありません", "NO FAVOURITES YET"},
    {"お気に入りを保存できませんでした", "FAVOURITES NOT SAVED"},
};
static_assert(sizeof Texts / sizeof Texts[0] == static_cast<int>(TextId::Count));

} // namespace

const char* GameText(TextId id, Language language) {
    const int index = static_cast<int>(id);
    if (index < 0 || index >= static_cast<int>(TextId::Count)) {
        return "";
    }
    return language == Language::English ? Texts[index].english : Texts[index].japanese;
}
