// The album row cell, the card detail panel and the album popups.
#include "collection/CollectionKeys.h"
#include "collection/PhotoCardTBList.h"
#include "collection/PhotoCardUi.h"
#include "game/SharedKeys.h"
#include "platform/culture.h"
#include "ui/ContentNumber.h"
#include "ui/EffectSoundManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

using photocards::Store;

namespace {

// Whether a card at this level shows its awakened picture; a grade without an awakening level
// never does.
bool Awakened(int level, const std::string& grade) {
    // The w > 0 test matters for locked cards: a stored awakening level of 0 would otherwise count
    // level 0 as awakened. With 100 stored, level 99 gives false and level 100 gives true.
    const int w = keys::Awaken_Level(grade).Get();
    return w > 0 && level >= w;
}

// Exactly one character from '1' to '4' passes; "", "0" and "10" do not. Callers test this before
// they build a store key from the grade, so an unknown grade counts as 0 instead of being looked
// up.
bool GradeKnown(const std::string& grade) {
    return grade.size() == 1 && grade[0] >= '1' && grade[0] <= '4';
}

}  // namespace

// ---- The row ------------------------------------------------------------------------------

void PhotoCardCell::UpdateContent(PhotoCardListData d) {
    Object().SetName("AlbumRow" + std::to_string(DataIndex + 1));
    // All marks go off first, because the loop below skips empty slots and its second branch can
    // only switch a mark on. A row bound to new data would otherwise keep the old selection.
    for (Slot& s : slots) ui::SetActive(s.mark, false);
    if (albumImg) albumImg->sprite = d.albumImgPath;
    albumIDKey = d.albumIDKey;
    // Read once for the whole row, because PhotoDetailSet deletes this key as soon as its card is
    // shown.
    const std::string awakeKey = keys::TargetAwakeKey.Get();
    for (int k = 0; k < 5; ++k) {
        Slot& s = slots[std::size_t(k)];
        const std::size_t i = std::size_t(k);
        photoID[i] = d.photoIDKey[i];
        // an empty slot (a last row of fewer cards) shows nothing
        ui::SetActive(s.root, !photoID[i].empty());
        // The slot's other arrays keep the values of an earlier binding here. The empty photoID is
        // what marks them as stale, and PhotoDetailView tests it before using them.
        if (photoID[i].empty()) continue;
        const std::string& id = photoID[i];
        // The level comes from the local mirror, not from the row data, so a rebinding after a
        // press shows the level LevelUpBu has just stored.
        const int level = keys::PCLv(id).Get();
        photoLv[i] = std::to_string(level);
        photoName[i] = d.photoNameKey[i];
        photoChNum[i] = d.photoChNum[i];
        photoAlbumID[i] = d.photoAlbumNameKey[i];
        albumStoryID[i] = d.photoAlbumStory[i];
        soundKey[i] = d.photoSound[i];
        gradeKey[i] = d.photoGrade[i];
        photoUnlock[i] = d.photoUnlockKey[i];
        // One decision picks both the picture and the icon. The picture path is kept in the cell
        // because PhotoDetailView hands it on to the panel later.
        const bool aw = Awakened(level, gradeKey[i]);
        photoImgPath[i] = aw ? d.photoImgPathKeyAw[i] : d.photoImgPathKey[i];
        if (s.icon) s.icon->sprite = aw ? d.photoIconPathKeyAw[i] : d.photoIconPathKey[i];
        if (level < 1) {
            ItemResourceCheck(id, k);
            ui::SetActive(s.levelBox, false);
            ui::SetActive(s.noti, keys::PhotoNoti(id).Get() == 1);
        } else {
            ui::SetActive(s.lock1, false);
            ui::SetActive(s.lock2, false);
            ui::SetActive(s.noti, false);
            ui::SetActive(s.levelBox, true);
            if (s.levelTx) s.levelTx->text = "Lv." + std::to_string(level);
        }
        if (const char* f = photocards::AlbumFrame(gradeKey[i]); f && s.frame) s.frame->sprite = f;
        if (!list) continue;
        // While no card is open, the first filled slot to be bound opens itself, or, when an
        // awakening is waiting, only the card named by awakeKey does. PhotoDetailSet then turns
        // DetailShown on, so the slots after it take the first branch and just compare their ID
        // with the selected one.
        if (list->DetailShown()) {
            ui::SetActive(s.mark, keys::TargetPhotoID.Get() == id);
        } else if (awakeKey.empty() || awakeKey == id) {
            PhotoDetailView(k);
            ui::SetActive(s.mark, true);
        }
    }
}

// The order of this list is a contract with PhotoDetailSet, which reads it by position: 0 picture,
// 1 level, 2 name, 3 card ID, 4 member, 5 album, 6 story, 7 sound, 8 grade. A new entry belongs at
// the end.
void PhotoCardCell::PhotoDetailView(int k) {
    if (!list || k < 0 || k > 4) return;
    const std::size_t i = std::size_t(k);
    if (photoID[i].empty()) return;
    list->PhotoDetailSet({photoImgPath[i], photoLv[i], photoName[i], photoID[i], photoChNum[i],
                          photoAlbumID[i], albumStoryID[i], soundKey[i], gradeKey[i]});
}

// For a locked card, lock2 is shown in any case, while lock1 also tells that the album's material
// does not cover the unlock. With a consume of 30, holding 29 shows lock1 and holding 30 hides it.
void PhotoCardCell::ItemResourceCheck(const std::string& idKey, int num) {
    if (!list || num < 0 || num > 4) return;
    const photocards::AlbumRow* album = list->Charts().AlbumOf(idKey);
    if (!album) return;
    Slot& s = slots[std::size_t(num)];
    ui::SetActive(s.lock1, Store().GetInt(album->material) < album->consume);
    ui::SetActive(s.lock2, true);
}

// This only remembers which album was tapped; AlbumInfoPopSet looks the album up by this key, so
// the key has to be set before that runs.
void PhotoCardCell::AlbumInfoPop() { keys::AlbumIDKey.Set(albumIDKey); }

// ---- The detail panel ---------------------------------------------------------------------

void PhotoCardTBList::PhotoDetailSet(const std::vector<std::string>& informList) {
    // A short list is dropped before any key or widget is touched, so the card shown before stays
    // whole.
    if (informList.size() < 9) return;
    engine::LocalStore& s = Store();
    const std::string& path = informList[0];
    // The level travels as text; text that is not a number counts as 0 and shows the card as
    // locked.
    const int level = ui::ContentNumber<int>(informList[1]).value_or(0);
    const std::string& id = informList[3];
    const std::string& grade = informList[8];
    // the screen's state, not the panel's picture: a card without a picture is shown once
    detailShown_ = true;
    // The key works once. Left in place, it would stop UpdateContent from opening any other card
    // the next time no detail is shown.
    if (keys::TargetAwakeKey.Get() == id) keys::TargetAwakeKey.Delete();
    PhotoGetView(1);
    // These keys carry the selection to the other methods: LevelUpBu reads the card ID and the
    // member, PhotoStoryView the name, album and story, and PhotoViewBu the picture path. They
    // change together, so those methods see one card.
    keys::PhotoNameKey.Set(informList[2]);
    keys::AlbumNameKey.Set(informList[5]);
    keys::AlbumStoryKey.Set(informList[6]);
    keys::TargetPhotoID.Set(id);
    keys::TargetPhotoChNum.Set(informList[4]);
    keys::TargetPhotoViewPath.Set(path);

    if (detailImg) detailImg->sprite = path;
    if (detailLvTx) detailLvTx->text = "Lv." + std::to_string(level);
    if (detailNameTx) detailNameTx->text = informList[2];
    ui::SetActive(unlockBu, level == 0);
    // The three icons are independent thresholds at 25, 50 and 75: level 60 lights body and skin
    // and leaves hair off.
    if (bodyIcon)
        bodyIcon->sprite =
            level >= 25 ? "Icon/Icon_CardInfo_Body_On" : "Icon/Icon_CardInfo_Body_Off";
    if (skinIcon)
        skinIcon->sprite =
            level >= 50 ? "Icon/Icon_CardInfo_Skin_On" : "Icon/Icon_CardInfo_Skin_Off";
    if (hairIcon)
        hairIcon->sprite =
            level >= 75 ? "Icon/Icon_CardInfo_Hair_On" : "Icon/Icon_CardInfo_Hair_Off";
    if (stepBar) stepBar->fillAmount = photocards::StepFill(level);
    ui::SetActive(star, photocards::ShowsStar(level));

    const photocards::PhotoCharts& charts = Charts();
    const photocards::AlbumRow* album = charts.AlbumOf(id);
    // The reward chart is read on first need and then shared by the panel, the popups and the cost
    // line through rewardTable_.
    if (rewardTable_.empty()) rewardTable_ = CSVReader::Read("TableList/DT_Reward_Resource");
    auto iconOf = [this](const std::string& key) {
        if (!costIcon) return;
        if (const CSVRow* r = CSVReader::Find(rewardTable_, "Reward_ID", key))
            costIcon->sprite = r->Text("Reward_Icon");
    };
    int price = 0, owned = 0, gainPerLevel = 0;
    // Tells a real price of 0 from a level for which the chart has no step. In the second case
    // price and owned both stay 0, and without this flag 0 >= 0 would light the level buttons.
    bool priceRow = false;
    // A locked card is paid for in the album's own material, at the album's consume. Its voice key
    // is removed, which leaves photoVoiceBu nothing to play.
    if (level <= 0) {
        if (buttonTx) buttonTx->text = "잠금 해제";
        price = album ? album->consume : 0;
        owned = album ? s.GetInt(album->material) : 0;
        if (album) iconOf(album->material);
        keys::PhotoSoundKey.Delete();
        keys::MaterialKey.Set("Material");
    } else {
        keys::PhotoSoundKey.Set(informList[7]);
        std::string type;
        if (const auto i = charts.StepIndex(level)) {
            priceRow = true;
            price = photocards::PriceOf(charts.steps[*i], grade);
            type = charts.steps[*i].type;
        }
        // Without a step for this level the type is stored empty, so the key does not keep the
        // currency of the card shown before.
        keys::MaterialKey.Set(type);
        if (type == "Material") {
            owned = album ? s.GetInt(album->material) : 0;
            if (album) iconOf(album->material);
        } else if (type == "Coin") {
            owned = keys::Coin.Get();
            if (costIcon) costIcon->sprite = kCoinIcon;
        }
        if (buttonTx) buttonTx->text = "레벨 증가";
        if (GradeKnown(grade)) gainPerLevel = keys::LvValue(grade).Get();
    }
    keys::RequireValue.Set(price);
    if (const char* f = photocards::CardFrame(grade); f && detailFrame) detailFrame->sprite = f;
    if (costTx) {
        // With 120 held and a price of 200 this reads "120/200" in red; at 200/200 it is black,
        // because an exact balance is enough.
        costTx->text = std::to_string(owned) + "/" + std::to_string(price);
        costTx->color = owned < price ? photocards::kRed : photocards::kBlack;
    }
    // This chooses the look of the buttons and nothing else. LevelUpBu plans the press again from
    // the stored balances, so the sprites are not what keeps an unaffordable press from being
    // sent.
    const bool enabled = level > 0 && priceRow && owned >= price;
    if (levelBu1) levelBu1->sprite = enabled ? kLevelOn : kLevelOff;
    if (levelBu10) levelBu10->sprite = enabled ? kLevelOn2 : kLevelOff;
    const int awakeValue = GradeKnown(grade) ? keys::AwakeValue(grade).Get() : 0;
    const int awakenLevel = GradeKnown(grade) ? keys::Awaken_Level(grade).Get() : 0;
    if (popularityTx)
        popularityTx->text = std::to_string(
            photocards::CardPopularity(level, gainPerLevel, awakeValue, awakenLevel));
    if (gainTx)
        gainTx->text =
            "(+" +
            std::to_string(photocards::NextGain(level, gainPerLevel, awakeValue, awakenLevel)) +
            ")";
}

void PhotoCardTBList::photoVoiceBu() {
    const std::string path = keys::PhotoSoundKey.Get();
    // The path is empty for a locked card, and the source then goes on with whatever it was
    // playing.
    if (path.empty() || !voiceSource) return;
    voiceSource->Stop();
    voiceSource->clip = engine::LoadAudioClip(path);
    voiceSource->loop = false;
    if (voiceSource->clip) voiceSource->Play();
}

// ---- The album popups ---------------------------------------------------------------------

void PhotoCardTBList::AlbumInfoPopSet() {
    const CSVTable albums = CSVReader::Read("TableList/DT_Album");
    // An album ID without a row leaves every text empty; the popup still opens, with zero counts
    // and no track.
    const CSVRow* row = CSVReader::Find(albums, "Album_ID", keys::AlbumIDKey.Get());
    const std::string picture = row ? row->Text("AlbumInfo_Resource") : "";
    const std::string music = row ? row->Text("AlbumBGM_Resource") : "";
    const std::string material = row ? row->Text("Album_Material") : "";
    // The sum is level times the grade's value per level over up to five cards: levels 10 and 5
    // with values 3 and 4 give 30 + 20 = 50. A card without a stored grade from 1 to 4 adds
    // nothing.
    std::int64_t popularity = 0;
    for (int c = 1; row && c <= 5; ++c) {
        const std::string card = row->Text("Card_0" + std::to_string(c));
        if (card.empty()) continue;
        const std::string grade = keys::PCGrade(card).Get();
        if (!GradeKnown(grade)) continue;
        popularity += std::int64_t(keys::PCLv(card).Get()) * keys::LvValue(grade).Get();
    }
    const CSVTable bgm = CSVReader::Read("TableList/DT_SoundBGM");
    const CSVRow* track = music.empty() ? nullptr : CSVReader::Find(bgm, "ID", music);
    if (rewardTable_.empty()) rewardTable_ = CSVReader::Read("TableList/DT_Reward_Resource");
    const CSVRow* reward =
        material.empty() ? nullptr : CSVReader::Find(rewardTable_, "Reward_ID", material);
    // The old popup goes before the new one is made, so at most one is open. When no popup can be
    // made, the method leaves before the music is touched.
    if (albumInfoPopUp) albumInfoPopUp->Destroy();
    albumInfoPopUp = ui::MakePopup(albumInfoPref, popupParent);
    if (!albumInfoPopUp) return;
    photocards::SetSprite(albumInfoPopUp, "AlbumImg", picture);
    if (reward) photocards::SetSprite(albumInfoPopUp, "MaterialIcon", reward->Text("Reward_Icon"));
    photocards::SetText(albumInfoPopUp, "PopularityTx",
                        culture::FormatCount(photocards::SatAdd(popularity, 0)));
    photocards::SetText(albumInfoPopUp, "MaterialTx",
                        culture::FormatCount(material.empty() ? 0 : Store().GetInt(material)));
    photocards::OnTap(albumInfoPopUp, "CloseButton", [this] { AlbumInfoDown(); });
    photocards::OnTap(albumInfoPopUp, "PlayButton", [this] { AlbumPlayMove(); });
    // The album's track takes over the music source and plays once. An album without a track
    // clears the clip, so the popup is silent until AlbumInfoDown brings the background music
    // back.
    if (musicSource) {
        musicSource->Stop();
        musicSource->clip = track ? engine::LoadAudioClip(track->Text("Skin_Texture")) : nullptr;
        musicSource->loop = false;
        if (musicSource->clip) musicSource->Play();
    }
}

void PhotoCardTBList::AlbumInfoDown() {
    if (albumInfoPopUp) albumInfoPopUp->Destroy();
    albumInfoPopUp = nullptr;
    if (!musicSource) return;
    musicSource->Stop();
    const CSVTable bgm = CSVReader::Read("TableList/DT_SoundBGM");
    const CSVRow* track = CSVReader::Find(bgm, "ID", "BGM_Schedule_Map2");
    musicSource->clip = track ? engine::LoadAudioClip(track->Text("Skin_Texture")) : nullptr;
    // AlbumInfoPopSet turned looping off for the album track, so it has to be turned on again for
    // the background music.
    musicSource->loop = true;
    // Muted music plays at 0.001, and the stored volume stays as it is for when the mute ends.
    musicSource->volume = keys::BgmMute.Get() == "true" ? 0.001f : keys::BGMValue.Get();
    if (musicSource->clip) musicSource->Play();
}

// Unlike AlbumInfoDown, this does not bring the background music back. The popup pointer is
// cleared before the scene callback runs, so nothing reached from there finds a destroyed popup.
void PhotoCardTBList::AlbumPlayMove() {
    if (albumInfoPopUp) albumInfoPopUp->Destroy();
    albumInfoPopUp = nullptr;
    if (sounds) sounds->SoundCheck("AlbumInfoPopUp");
    if (scheduleMapSceneMove) scheduleMapSceneMove();
}

void PhotoCardTBList::PhotoStoryView() {
    // The album, story and card name come from the keys PhotoDetailSet stored, so this shows the
    // story of the card last opened in the panel.
    const CSVTable albums = CSVReader::Read("TableList/DT_Album");
    const CSVRow* row = CSVReader::Find(albums, "Album_ID", keys::AlbumNameKey.Get());
    const std::string story =
        TextLookup::Breaks(TextLookup::Read(keys::AlbumStoryKey.Get()).value_or(""));
    if (storyPopUp) storyPopUp->Destroy();
    storyPopUp = ui::MakePopup(storyPref, popupParent);
    if (!storyPopUp) return;
    photocards::SetSprite(storyPopUp, "BgImg", row ? row->Text("AlbumStage_Normal_BG") : "");
    photocards::SetText(storyPopUp, "AlbumNameTx", row ? row->Text("Name_Text") : "");
    photocards::SetText(storyPopUp, "CardNameTx", keys::PhotoNameKey.Get());
    photocards::SetText(storyPopUp, "StoryTx", story);
    photocards::OnTap(storyPopUp, "CloseButton", [this] { StoryDown(); });
    photocards::OnTap(storyPopUp, "OkButton", [this] { StoryDown(); });
}

// Both buttons of the story popup end here; a second call finds the pointer null and does nothing.
void PhotoCardTBList::StoryDown() {
    if (storyPopUp) storyPopUp->Destroy();
    storyPopUp = nullptr;
}

void PhotoCardTBList::PhotoViewBu() {
    // The path was stored by PhotoDetailSet, so the full view shows the same picture as the panel,
    // awakened or not.
    if (photoViewImg) photoViewImg->sprite = keys::TargetPhotoViewPath.Get();
    ui::SetActive(photoView, true);
}

void PhotoCardTBList::PhotoViewDown() { ui::SetActive(photoView, false); }
