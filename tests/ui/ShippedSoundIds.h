#pragma once
// Every sound ID the game plays: each needs a row in DT_SoundInform and a clip.
#include <array>

inline constexpr std::array<const char*, 29> kShippedSoundIds = {
    "CancelPopUp",       "ConfirmPopUp",         "GameOutObj",       "RewardPopUp",    "OptionPopUp",
    "ChLvUpPopUp",       "FavorLvUpPopUp",       "RewardMultiPopUp", "ProducerRankPopUp",
    "QtCostumePopUp",    "QtCostumeConfirm",     "QtRewardPopUp",    "PopIncreasePopUp",
    "TaskSelextBox1",    "TaskSelextBox2",       "TaskSelextBox3",   "SchBonusPopUp",
    "TrainerPopUp",      "ConcertPopUp1",        "ConcertPopUp2",    "ConcertPopUp3",
    "ResultCommentPopUp", "ResultItemAlarmPopUp", "ResultAlbumBG",   "SelABu",
    "SelBBu",            "UlmoNoteIcon",         "AlbumInfoPopUp",   "FandomLvUpPopUp"};
