/*
 * Runs the photo-card album: opening the tab refreshes the money texts and reads the player's card
 * rows from the backend into local keys, from which the list is then rebuilt. PhotoIni leads to
 * PhotoGetView, whose reply ends in LoadDataSetting, the step that groups the card table into rows
 * of five. Frame handles the back key and two flags: one has QueueSet read the cards again after
 * the queued writes are through, the other rebuilds the rows without a read. RegisterRetry tells
 * the reconnect manager how to repeat writes that failed.
 */
#include "collection/PhotoCardTBList.h"

#include <algorithm>

#include "collection/CollectionKeys.h"
#include "collection/PhotoCardUi.h"
#include "game/SharedKeys.h"
#include "game/rooms/ProduceServices.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/TextLookup.h"
#include "ui/ToolTipManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

using photocards::Store;

// ---- Scene ---------------------------------------------------------------------------------

const photocards::PhotoCharts& PhotoCardTBList::Charts() {
    // Read at the first call and kept, even if empty, so the charts should be in the client's
    // cache before anything asks for them.
    if (!charts_) charts_ = photocards::PhotoCharts::Read(backend::Current());
    return *charts_;
}

float PhotoCardTBList::CellHeightAtIndex(int) { return 226.0f; }

void PhotoCardTBList::CostumeIni() {
    if (costumeRoom) costumeRoom->CostumeIni();
}
void PhotoCardTBList::LoadData() {
    if (costumeRoom) costumeRoom->LoadData();
}

// ---- Opening and the read of the cards -----------------------------------------------------

void PhotoCardTBList::PhotoIni() {
    // Nothing is read or shown unless the album tab is on.
    if (!albumTo || !albumTo->IsOn()) return;
    if (produce) produce->QuestSimpleDown();
    // Both amounts come from the local keys, so they appear without waiting for the backend.
    if (coinTx) coinTx->text = std::to_string(keys::Coin.Get());
    if (gemTx) gemTx->text = std::to_string(keys::Gem.Get());
    if (!tablesRead_) {
        cardTable_ = CSVReader::Read("TableList/DT_PhotoCard");
        albumTable_ = CSVReader::Read("TableList/DT_Album");
        tablesRead_ = true;
    }
    // the cost line of the selected card
    const std::string materialKey = keys::MaterialKey.Get();
    const int require = keys::RequireValue.Get();
    if (!materialKey.empty()) {
        // The type "Material" is paid with the card's album material, any other with coins:
        // "Material" and a card ID beginning with "Album03" give "Item_Album03". With no type
        // stored the cost line is left alone.
        const std::string key = materialKey != "Material"
                                    ? "Coin"
                                    : photocards::MaterialKeyOf(keys::TargetPhotoID.Get());
        ShowNextStep(key, materialKey, require);
    }
    // a new opening shows a detail anew; an earlier read's failures no longer count
    detailShown_ = false;
    readFailures_ = 0;
    PhotoGetView(0);
}

void PhotoCardTBList::PhotoGetView(int checkNum) {
    if (!backend::HasCurrent()) return;
    if (checkNum == 1) readFailures_ = 0;  // a tap reads again
    // A retry still waiting from an earlier failure is dropped, as this read takes its place.
    readTask_.Reset();
    backend::Current().GetRows(Life(), "PhotoCardInform", 100, [this](const backend::Reply& r) {
        if (!r.IsSuccess()) {
            ReadFailed();
            return;
        }
        readFailures_ = 0;
        engine::LocalStore& s = Store();
        const photocards::PhotoCharts& charts = Charts();
        // Counts only the rows kept, so the PCID numbers have no gaps: rows A, one without an ID,
        // and B give 0 = A, 1 = B and a total of 2.
        int i = 0;
        for (const backend::Json& row : r.Rows()) {
            const std::string id = backend::TextOf(row, "PhotoCardID");
            if (id.empty()) {
                engine::Log("photo cards: a row without a card ID skipped");
                continue;
            }
            keys::PCLock(id).Set("Y");
            keys::PCID(std::to_string(i++)).Set(id);
            // Held within 0 to 200, so a row saying 250 counts as 200. A stored level is then only
            // ever raised: 12 stays 12 against a row with 11 and becomes 13 against a row with 13.
            const int level = int(std::clamp<std::int64_t>(backend::IntOf(row, "PhotoCardLv"), 0,
                                                           photocards::kMaxLevel));
            // a level whose write is still queued stays ahead of the row
            if (keys::PCLv(id).Get() < level) keys::PCLv(id).Set(level);
            // Unlike the level, these two values are overwritten with whatever the row holds.
            keys::PhotoAwake(id).Set(int(backend::IntOf(row, "PhotoCardAwake")));
            keys::PCIndate(id).Set(backend::InDateOf(row));
            // The key deleted bears the bare card ID as its name, so only IDs found in the chart
            // may delete; an unexpected ID could match some other key.
            if (charts.Card(id) != nullptr) {
                s.DeleteKey(id);
            } else {
                engine::Log("photo cards: \"", id, "\" is no card of the chart; its key stays");
            }
        }
        // The total and the card keys must be stored before the list is rebuilt.
        keys::PcTotalCount.Set(i);
        LoadDataSetting();
    });
}

// A failed read waits 1, 2, then 4 s before the next; after that the next opening or tap reads.
void PhotoCardTBList::ReadFailed() {
    if (readFailures_ >= 3) {
        engine::Log("photo cards: the card rows could not be read; waiting for the next opening");
        return;
    }
    // Taken before the count goes up: 0, 1 and 2 earlier failures give 1, 2 and 4 seconds.
    const double wait = double(1 << readFailures_);
    ++readFailures_;
    readTask_ = StartTask(ReadAgain(wait));
}

engine::Task PhotoCardTBList::ReadAgain(double seconds) {
    co_await engine::WaitSeconds(seconds);
    const int failures = readFailures_;
    PhotoGetView(0);
    readFailures_ = failures;
}

void PhotoCardTBList::LoadDataSetting() {
    // Frame can call this for the costume flag before PhotoIni has run, so the tables are loaded
    // here too if needed.
    if (!tablesRead_) {
        cardTable_ = CSVReader::Read("TableList/DT_PhotoCard");
        albumTable_ = CSVReader::Read("TableList/DT_Album");
        tablesRead_ = true;
    }
    std::vector<PhotoCardListData> rows;
    // Five consecutive table rows make one list row, so the table's order decides the layout: card
    // row 7 lands in list row 1, slot 2. A short last group leaves its remaining slots at their
    // defaults.
    for (std::size_t c = 0; c < cardTable_.size(); c += 5) {
        PhotoCardListData d;
        for (std::size_t k = 0; k < 5 && c + k < cardTable_.size(); ++k) {
            const CSVRow& r = cardTable_[c + k];
            d.photoIDKey[k] = r.Text("PhotoCard_ID");
            d.photoNameKey[k] = r.Text("Name_Text");
            d.photoImgPathKey[k] = r.Text("Card_Image");
            d.photoIconPathKey[k] = r.Text("Card_Icon");
            d.photoImgPathKeyAw[k] = r.Text("Card_Image_Aw");
            d.photoIconPathKeyAw[k] = r.Text("Card_Icon_Aw");
            d.photoChNum[k] = r.Text("Character");
            d.photoUnlockKey[k] = r.Int("Card_Unlock");
            d.photoAlbumNameKey[k] = r.Text("Album_Name");
            d.photoAlbumStory[k] = r.Text("AlbumStory_Text");
            d.photoSound[k] = r.Text("Card_Sound_VE");
            d.photoGrade[k] = r.Text("Card_Grade");
        }
        // Albums are matched by position, not by ID, so both tables must keep the same order. Only
        // a full group gets an album: with 12 cards, list rows 0 and 1 do, while the third, with
        // two cards, has no album picture or ID.
        const std::size_t album = c / 5;
        if (c + 5 <= cardTable_.size() && album < albumTable_.size()) {
            d.albumImgPath = albumTable_[album].Text("AlbumList_Resource");
            d.albumIDKey = albumTable_[album].Text("Album_ID");
        }
        rows.push_back(std::move(d));
    }
    tableData = std::move(rows);
    if (cellBase != nullptr) UpdateContents();
}

engine::Task PhotoCardTBList::QueueSet() {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    // Reading before the queued writes are through could bring back rows from before the level-up.
    // If the backend goes away the loop ends, and PhotoGetView then returns at once.
    while (backend::HasCurrent() && backend::Current().UnprocessedCount() > 0)
        co_await engine::NextFrame();
    PhotoGetView(0);
}

// ---- Frames: the back key and the flags ----------------------------------------------------

void PhotoCardTBList::Frame() {
    if (ui::BackOrBackspacePressed()) {
        auto close = [](engine::SceneObject*& popup) {
            if (popup == nullptr) return false;
            popup->Destroy();
            popup = nullptr;
            return true;
        };
        // The condition does the work: close destroys the popup and clears its pointer, and the
        // first success stops the chain, so one press closes one thing. The empty body is
        // intended.
        if (close(confirmPopUp) || close(rewardPopUp) || close(rewardListPopUp) ||
            close(storyPopUp)) {
        } else if (albumInfoPopUp != nullptr) {
            AlbumInfoDown();
        } else if (photoView != nullptr && photoView->ActiveSelf()) {
            PhotoViewDown();
        } else if (albumTo != nullptr && albumTo->IsOn()) {
            // During the tutorial the back key can still cancel an open exit popup but cannot open
            // one.
            const bool tutorial = tutorialGroup != nullptr && tutorialGroup->ActiveSelf();
            if (exitPopUp != nullptr) {
                ExitPopUpCancel();
            } else if (!tutorial) {
                ExitConfirm();
            }
        } else if (exitPopUp != nullptr) {
            ExitPopUpCancel();
        }
    }
    // The flag is cleared first, so one level-up starts one wait; another level-up during it
    // replaces the task and starts the wait again.
    if (levelUpFlag_) {
        levelUpFlag_ = false;
        queueTask_.Reset();
        queueTask_ = StartTask(QueueSet());
    }
    if (costumeUpdateFlag_) {
        costumeUpdateFlag_ = false;
        LoadDataSetting();
    }
}

// ---- The exit popup ------------------------------------------------------------------------

void PhotoCardTBList::ExitConfirm() {
    if (exitPopUp != nullptr) exitPopUp->Destroy();
    exitPopUp = ui::MakePopup(exitPref, popupParent);
    if (exitPopUp == nullptr) return;
    // Listed in the order of the template's texts: title, message, cancel, OK. An ID with no text
    // leaves the template's own wording.
    const char* ids[] = {"ConfirmPopUp_Common_Title_Text", "System_MSS_6",
                         "ConfirmPopUp_Common_BtnCancle_Text", "ConfirmPopUp_Common_BtnOK_Text"};
    for (int i = 0; i < 4; ++i)
        if (auto t = TextLookup::Read(ids[i])) ui::SetNthText(exitPopUp, i, *t);
    // Buttons go by position as well: the first two cancel, the third quits.
    ui::AddNthButtonAction(exitPopUp, 0, [this] { ExitPopUpCancel(); });
    ui::AddNthButtonAction(exitPopUp, 1, [this] { ExitPopUpCancel(); });
    ui::AddNthButtonAction(exitPopUp, 2, [this] { ExitPopUpConfirm(); });
}

void PhotoCardTBList::ExitPopUpCancel() {
    if (sounds) sounds->SoundCheck("CancelPopUp");
    if (exitPopUp != nullptr) exitPopUp->Destroy();
    exitPopUp = nullptr;
}

void PhotoCardTBList::ExitPopUpConfirm() {
    if (sounds) sounds->SoundCheck("ConfirmPopUp");
    engine::Quit();
}

// ---- Retry rows ----------------------------------------------------------------------------

void PhotoCardTBList::RegisterRetry(NetworkReconnectManager& retry) {
    using T = RetryArgType;
    // a press's transaction is re-sent as it was captured; without it (after a restart) only the
    // cards are read again, so nothing is paid twice
    auto resend = [this](const RetryArgs& a) { ResendHeld(a.HeldWrite()); };
    // The declared arguments are not used by the shared handler of these three entries, which
    // works from the held write alone.
    retry.Register("PhotoLevelUpBu", 3, {{keys::lvTypeCount.Name(), T::Integer}}, resend);
    retry.Register("PhotoLvUp", 3,
                   {{keys::lvUpPoint.Name(), T::Integer}, {keys::indateKey.Name(), T::Text}},
                   resend);
    retry.Register("PhotoResourceUpdate", 3, {{"resourceName", T::Text}, {"coinItem", T::Integer}},
                   resend);
    retry.Register("PhotoUserCostumeCheck", 3,
                   {{keys::costumeKey.Name(), T::Text}, {keys::targetNum.Name(), T::Text}},
                   [this](const RetryArgs& a) {
                       // The held write is sent again with its costume key and target, read in the
                       // order declared above. Without one, the check can start over from those
                       // two texts.
                       if (const backend::Write* held = a.HeldWrite()) {
                           SendCostumeUnlock(*held, a.Text(0), a.Text(1));
                       } else {
                           UserCostumeCheck(a.Text(0), a.Text(1));
                       }
                   });
    retry.Register("PhotoCostumeWear", 3, {}, [this](const RetryArgs& a) {
        // This entry stores no arguments, so without the held write there is nothing to rebuild
        // the request from.
        if (const backend::Write* held = a.HeldWrite()) {
            SendCostumeWear(*held);
            return;
        }
        engine::Log("photo cards: no costume wear left to send");
    });
}
