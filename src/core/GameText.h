#pragma once
// Every text of the game that was written in Japanese, with its English counterpart. LANGUAGE ja
// keeps the game's own texts, en shows the English ones.

enum class Language { Japanese, English };

enum class TextId {
    InvalidWindowStyle,
    SceneNotFound,
    ChartUnreadable,
    InfoUnreadable,
    TitleNotAFileName,
    BadSongLength,
    NoPlayableDifficulty,
    SelectFooter,
    FinderPrompt,
    EnterKey,
    KeyConfigSaved,
    PauseResume,
    PauseRestart,
    PauseToSelect,
    FrameRate,
    DialogPrompt,
    DialogFullScreen,
    DialogWindow640,
    DialogWindow960,
    DialogWindow1280,
    DialogAskEveryStart,
    DialogStart,
    SongOffsetTooFar,
    KeyConfigNotSaved,
    RecordNotSaved,
    SortScan, // the orders of the select wheel, in the order of SongSort
    SortTitle,
    SortComposer,
    SortLevel,
    SortBpm,
    SortClear,
    SortPack,
    SortRecent,
    FavouritesOnly,
    AllSongs,
    FavouriteMarked,
    FavouriteUnmarked,
    NoFavourites,
    FavouritesNotSaved,
    Count,
};

const char* GameText(TextId id, Language language);
