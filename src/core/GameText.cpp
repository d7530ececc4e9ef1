/*
 * Keeps the game's texts as Japanese and English pairs in one constant table and looks them up by
 * TextId. The id's numeric value is the row number, so the enum and the table have to change
 * together: a new text needs its id and its row at the same position. GameText picks the column
 * from the language passed in and keeps no language of its own. Settings::Text passes the player's
 * stored language, while the start dialog asks for English directly.
 */
#include "core/GameText.h"

namespace {

// One row of the table. Where a text holds printf conversions, both languages carry the same ones
// in the same order, so a caller can pass the same arguments whichever language is chosen. Keep
// that when editing: a row with "%d / %d" in one column needs two integers in the other as well.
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
    {"TAB：オプション C：調整 PgUp/Dn・/：検索", "TAB: OPTIONS  C: CALIBRATE  PGUP/DN /: FIND"},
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
    {"ESC：キーコンフィグ", "ESC: KEY CONFIG"},
    {"タイミング調整", "CALIBRATION"},
    {"音声オフセット", "AUDIO OFFSET"},
    {"曲の音量", "MUSIC VOLUME"},
    {"効果音の音量", "EFFECT VOLUME"},
    {"FAST / SLOW 表示", "FAST / SLOW"},
    {"フレームレート表示", "FRAME RATE"},
    {"追加表示", "EXTRAS"},
    {"言語", "LANGUAGE"},
    {"画面モード", "WINDOW"},
    {"メトロノームに合わせて、音の遅れを測ります。", "Measure how late you hear the game, with a metronome."},
    {"曲が遅れて聞こえるときはプラス。1回で1ms。", "Positive when you hear the music late; 1 ms a step."},
    {"曲、プレビュー、タイトルとリザルトの音楽。", "Songs, previews, the title and the result music."},
    {"タップ音、メニューの音、調整のクリック音。", "Taps, menu sounds and the calibration click."},
    {"Perfect以外の判定の下にFASTかSLOW。追加表示がオンのとき。",
     "FAST or SLOW under every judgement but Perfect, with EXTRAS on."},
    {"右下のフレームレート表示。", "The frame-rate text in the bottom-right corner."},
    {"オンでFAST/SLOW、リザルトの詳細、キーの案内を表示。", "ON: FAST/SLOW, result details and a key guide."},
    {"メニュー、メッセージ、ダイアログの言葉。", "The words of menus, messages and dialogs."},
    {"Alt+EnterかF11でいつでもフルスクリーンに。", "Alt+Enter or F11 switches to full screen anywhere."},
    {"Zキーで開始", "PRESS Z"},
    {"< オン >", "< ON >"},
    {"< オフ >", "< OFF >"},
    {"上下：選択　左右：変更　Z：開始", "UP/DOWN: CHOOSE    LEFT/RIGHT: CHANGE    Z: OPEN"},
    {"X：保存して戻る　Alt+Enter・F11：フルスクリーン", "X: SAVE AND BACK    ALT+ENTER / F11: FULL SCREEN"},
    {"クリック音が聞こえるたびにレーンのキーを押してください。", "Press a lane key on every click you hear."},
    {"押した回数  %d / %d", "PRESSES  %d / %d"},
    {"前回  %+d ms", "LAST  %+d ms"},
    {"早い", "EARLY"},
    {"遅い", "LATE"},
    {"オフセット  %+d ms", "OFFSET  %+d ms"},
    {"ばらつき  ±%d ms", "SPREAD  ±%d ms"},
    {"安定", "STABLE"},
    {"やり直し", "TRY AGAIN"},
    {"X：戻る", "X: BACK"},
    {"Z：AUDIO_OFFSETに保存　X：戻る", "Z: SAVE AS AUDIO_OFFSET    X: BACK"},
    {"Z：もう一度測る　X：戻る", "Z: MEASURE AGAIN    X: BACK"},
    {"ばらつきは±%dms以内。外れた%d回は数えません。", "Spread within ±%d ms; stray presses left out: %d."},
    {"ばらつきが±%dmsを超えています。クリックに合わせて。", "Spread above ±%d ms: press with the clicks."},
    {"外れた押し方が%d回あります（%d回まで）。", "Presses far from the rest: %d (at most %d)."},
    {"最大コンボ  %d", "MAX COMBO  %d"},
    {"精度  %.2f%%", "ACCURACY  %.2f%%"},
    {"平均  %+.1f ms", "MEAN  %+.1f ms"},
    {"平均  -", "MEAN  -"},
    {"平均%dms遅れています：AUDIO_OFFSETを%dに（今は%d）",
     "Your hits are %d ms late on average: try AUDIO_OFFSET %d (now %d)"},
    {"平均%dms早すぎます：AUDIO_OFFSETを%dに（今は%d）",
     "Your hits are %d ms early on average: try AUDIO_OFFSET %d (now %d)"},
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
    {"S:順番 M:お気に入り V:絞込", "S:ORDER M:MARK V:FAVOURITES"},
};
// Stops the build when a row or an id is added without its partner. It compares only the number of
// rows with TextId::Count, so two rows in the wrong order still compile and show each other's
// words; the order has to be checked by eye.
static_assert(sizeof Texts / sizeof Texts[0] == static_cast<int>(TextId::Count));

} // namespace

// The result points at a string literal: it stays valid for the whole run and must be neither
// freed nor written to.
const char* GameText(TextId id, Language language) {
    const int index = static_cast<int>(id);
    // Count is itself a TextId value but equals the number of rows, one past the last, so it is
    // turned away here together with negative and larger values. The caller then gets an empty
    // string, not a null pointer, and can draw or format it without a check.
    if (index < 0 || index >= static_cast<int>(TextId::Count)) {
        return "";
    }
    // Any language value other than English gives the Japanese text.
    return language == Language::English ? Texts[index].english : Texts[index].japanese;
}
