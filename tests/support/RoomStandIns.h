/*
 * Each class joins engine::Behaviour with one room interface, and most overrides just hand a
 * dotted operation name and the arguments, turned to text, to ServiceCalls::Record. A few also
 * act: they set or delete a shared key, run a function the scene supplied, or start a task that
 * ends a story one frame later. Queries return fixed answers, such as false or an empty text. All
 * the doubles write into one process-wide list, so calls of different rooms appear there in the
 * order they were made, and they stay until ServiceCalls::Clear.
 */
#pragma once
// Recording stand-ins of every room's face, the doubles a room's tests hand it for the rooms it
// calls: each call goes into the call record (support/ServiceCalls.h) and applies only what its
// callers rely on.
#include <functional>
#include <string>
#include <vector>

#include "game/SharedKeys.h"
#include "game/rooms/CollectionServices.h"
#include "game/rooms/FandomServices.h"
#include "game/rooms/GiftServices.h"
#include "game/rooms/HomeInform.h"
#include "game/rooms/ProduceServices.h"
#include "game/rooms/QuestServices.h"
#include "game/rooms/ShopServices.h"
#include "game/rooms/StageServices.h"
#include "game/rooms/StoryServices.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "support/ServiceCalls.h"

// The recorded prefixes differ within this one class (MainInformManager, MainPointManage,
// TutorialManager), so a lookup by full name must use the string given here, not the class or
// interface name.
class HomeInformStandIn : public engine::Behaviour, public HomeInform {
  public:
    void ChInformUI(int num) override {
        support::ServiceCalls::Record("MainInformManager.ChInformUI", {std::to_string(num)});
    }
    void ChInformBu() override { support::ServiceCalls::Record("MainInformManager.ChInformBu"); }
    void ProfilView(int num) override {
        support::ServiceCalls::Record("MainInformManager.ProfilView", {std::to_string(num)});
    }
    void ProfilDown() override { support::ServiceCalls::Record("MainInformManager.ProfilDown"); }
    void UserInformUIManager() override {
        support::ServiceCalls::Record("MainInformManager.UserInformUIManager");
    }
    void ResourcesSetting() override {
        support::ServiceCalls::Record("MainPointManage.ResourcesSetting");
    }
    void PointIniCheck() override {
        support::ServiceCalls::Record("MainPointManage.PointIniCheck");
    }
    // The call has no parameter, so the value of the TutoStep key at this moment is recorded in
    // its place; a test can tell from it which step was set when the caller asked.
    void TutoSetting() override {
        support::ServiceCalls::Record("TutorialManager.TutoSetting",
                                      {std::to_string(keys::TutoStep.Get())});
    }
};

// Keeps no quest state: counts never change here, and a test learns what was reported from the
// call record alone.
class QuestServicesStandIn : public engine::Behaviour, public QuestServices {
  public:
    void MainQuestUpdateSet(std::string questIDKey) override {
        support::ServiceCalls::Record("QuestListManager.MainQuestUpdateSet",
                                      {std::move(questIDKey)});
    }
    // Lookups by short name compare the whole word after the last dot, so "QuestUpdateSet" finds
    // neither MainQuestUpdateSet nor QuestUpdateSet10.
    void QuestUpdateSet(std::string questIDKey) override {
        support::ServiceCalls::Record("QuestListManager.QuestUpdateSet", {std::move(questIDKey)});
    }
    void QuestUpdateSet10(std::string questIDKey) override {
        support::ServiceCalls::Record("QuestListManager.QuestUpdateSet10", {std::move(questIDKey)});
    }
    // Contributes no write steps and leaves no record. A caller's reports become visible only once
    // it passes them to ReportsApplied.
    std::vector<backend::WriteStep> ReportSteps(const std::vector<QuestReport>&) override {
        return {};
    }
    // Makes one record per report, in list order: two reports give two entries, each with its
    // quest id and addend, and an empty list gives none.
    void ReportsApplied(const std::vector<QuestReport>& reports) override {
        for (const QuestReport& r : reports)
            support::ServiceCalls::Record("QuestListManager.ReportsApplied",
                                          {r.questId, std::to_string(r.addend)});
    }
    void QuestSubCountReset() override {
        support::ServiceCalls::Record("QuestListManager.QuestSubCountReset");
    }
    void QuestCountReset() override {
        support::ServiceCalls::Record("QuestListManager.QuestCountReset");
    }
    void OpenTab(const std::string& tab) override {
        support::ServiceCalls::Record("QuestTBList.OpenTab", {tab});
    }
    void MainQuestView() override { support::ServiceCalls::Record("QuestTBList.MainQuestView"); }
    // A fixed answer that is not recorded, so callers take their path for a closed reward popup.
    bool RewardPopupOpen() const override { return false; }
};

// The function members are optional links to panels in the scene. A method that uses one records
// first and then calls it if set, so the call is on record even without a panel, and whatever the
// panel itself records comes after it.
class ProduceServicesStandIn : public engine::Behaviour, public ProduceServices {
  public:
    // The quest panel the stand-in opens and closes, when the scene has one: `open(tab)` reads
    // the rows and fills the tab, `close()` hides the panel.
    std::function<void(const std::string&)> openQuestPanel;
    // Run by QuestSimpleDown; left empty, that call is only recorded.
    std::function<void()> closeQuestPanel;
    // The fan panel the stand-in opens (and redraws) and closes, when the scene has one.
    std::function<void()> fanVisit, produceEventDown;

    void QuestSimpleDown() override {
        support::ServiceCalls::Record("ProduceEventManager.QuestSimpleDown");
        if (closeQuestPanel) closeQuestPanel();
    }
    void TrainingDBSet() override {
        support::ServiceCalls::Record("ProduceTrainingManager.TrainingDBSet");
    }
    void DefaultSet() override { support::ServiceCalls::Record("PDTaskManager.DefaultSet"); }
    // The tab is copied into the record, not moved, because the panel function still needs it
    // afterwards.
    void QuestNotiCheck(std::string tab) override {
        support::ServiceCalls::Record("ProduceEventManager.QuestNotiCheck", {tab});
        if (openQuestPanel) openQuestPanel(tab);
    }
    // Only records, without reaching openQuestPanel; `due` is written as "1" or "0", the text a
    // test has to compare with.
    void NotiReCheck(std::string tab, bool due) override {
        support::ServiceCalls::Record("ProduceEventManager.NotiReCheck",
                                      {std::move(tab), due ? "1" : "0"});
    }
    void PdTrainingBu() override {
        support::ServiceCalls::Record("ProduceEventManager.PdTrainingBu");
    }
    void TrainingReport() override {
        support::ServiceCalls::Record("ProduceTrainingManager.TrainingReport");
    }
    void DormitoryVisitBu() override {
        support::ServiceCalls::Record("ProduceEventManager.DormitoryVisitBu");
    }
    void PdTvBu() override { support::ServiceCalls::Record("ProduceEventManager.PdTvBu"); }
    void PDTaskEventBu() override {
        support::ServiceCalls::Record("ProduceEventManager.PDTaskEventBu");
    }
    // Whether the panel is already open is not tracked: every call runs fanVisit again, which is
    // how an open panel gets redrawn.
    void FanVisitBu() override {
        support::ServiceCalls::Record("ProduceEventManager.FanVisitBu");
        if (fanVisit) fanVisit();
    }
    void LodgingBu() override { support::ServiceCalls::Record("ProduceEventManager.LodgingBu"); }
    void SelConfirm1() override { support::ServiceCalls::Record("PDTaskManager.SelConfirm1"); }
    void RewardDown() override { support::ServiceCalls::Record("PDTaskManager.RewardDown"); }
    void TaskDown() override { support::ServiceCalls::Record("PDTaskManager.TaskDown"); }
    void ProduceEventDown() override {
        support::ServiceCalls::Record("ProduceEventManager.ProduceEventDown");
        if (produceEventDown) produceEventDown();
    }
    void TrainingInformCheck() override {
        support::ServiceCalls::Record("ProduceTrainingManager.TrainingInformCheck");
    }
    void ChargingStartBu() override {
        support::ServiceCalls::Record("TrainingManager.ChargingStartBu");
    }
    void TutoSchDayPopDown() override {
        support::ServiceCalls::Record("ProduceTVManager.TutoSchDayPopDown");
    }
};

class StageServicesStandIn : public engine::Behaviour, public StageServices {
  public:
    void StagePointCheck() override {
        support::ServiceCalls::Record("AlbumActivityManager.StagePointCheck");
    }
    void StoryViewManager() override {
        support::ServiceCalls::Record("AlbumActivityManager.StoryViewManager");
    }
    void StageViewManager() override {
        support::ServiceCalls::Record("AlbumActivityManager.StageViewManager");
    }
    // Reads the first row only. A TutoStep of 3 is recorded as "3", while a reply without rows is
    // recorded as an empty text, which keeps "no row" apart from step 0.
    void StageInformSetting(const backend::Reply& producerRows) override {
        const auto& rows = producerRows.Rows();
        std::string tutoStep =
            rows.empty() ? std::string() : std::to_string(backend::IntOf(rows[0], "TutoStep"));
        support::ServiceCalls::Record("AlbumActivityManager.StageInformSetting", {tutoStep});
    }
    void CorStop() override { support::ServiceCalls::Record("ScheduleCameraEffect.CorStop"); }
    void ActionTimeCorStop() override {
        support::ServiceCalls::Record("AlbumActivityManager.ActionTimeCorStop");
    }
    void Stage1View() override { support::ServiceCalls::Record("AlbumStageManager.Stage1View"); }
    void StageStartReady() override {
        support::ServiceCalls::Record("AlbumStageStartManager.StageStartReady");
        // The one effect kept from a stage start: the key reads 1 as soon as this call returns,
        // with no frame in between.
        keys::ScTutoCheck.Set(1);
    }
};

// Plays nothing: a started story is recorded and then ends by itself on the next frame, following
// the return mark in ReCallCheck.
class StoryServicesStandIn : public engine::Behaviour, public StoryServices {
  public:
    // The "Stage" return: back to the schedule map (set by the scene).
    std::function<void()> stageReturn;

    void UlmoNoteSet() override { support::ServiceCalls::Record("UlmoStoryManager.UlmoNoteSet"); }
    void SubStoryMini(std::string idKey) override {
        support::ServiceCalls::Record("AlbumStoryManager.SubStoryMini", {std::move(idKey)});
    }
    // The story is chosen by the StoryKey key, which must be set before the call; its value is
    // what gets recorded.
    void StartSet() override {
        support::ServiceCalls::Record("Live2DStorys.StartSet", {keys::StoryKey.Get()});
        RunTask(EndNextFrame());
    }
    // Takes the story from its argument and leaves StoryKey unread, but ends the same way as
    // StartSet.
    void DelaySet(const std::string& storyKey) override {
        support::ServiceCalls::Record("Live2DStorys.DelaySet", {storyKey});
        RunTask(EndNextFrame());
    }

  private:
    // The mark is read after the wait, so a caller may still set ReCallCheck later in the frame
    // that started the story. Any value other than "Stage" is left in place and nothing is called.
    // The mark is deleted before stageReturn runs, so code reached from there does not find it
    // still set.
    engine::Task EndNextFrame() {
        co_await engine::NextFrame();
        if (keys::ReCallCheck.Get() != "Stage") co_return;
        keys::ReCallCheck.Delete();
        if (stageReturn) stageReturn();
    }
};

// BackAnswered is a constant false and goes unrecorded, so the call record cannot show whether it
// was asked.
class FandomServicesStandIn : public engine::Behaviour, public FandomServices {
  public:
    void RankingSet() override { support::ServiceCalls::Record("RankTBList.RankingSet"); }
    void FandomSet() override { support::ServiceCalls::Record("FandomManager.FandomSet"); }
    bool BackAnswered() const override { return false; }
};

// Nothing is bought, charged or loaded; callers get only the record of their request, and an empty
// price text.
class ShopServicesStandIn : public engine::Behaviour, public ShopServices {
  public:
    void ChargingSetBu(std::string itemKey) override {
        support::ServiceCalls::Record("PopUpShop.ChargingSetBu", {std::move(itemKey)});
    }
    // The shop, gift and collection doubles each record a LoadData, so the short name matches all
    // three; a test that means one of them needs the full name, such as
    // "ShopGroupTBList.LoadData".
    void LoadData() override { support::ServiceCalls::Record("ShopGroupTBList.LoadData"); }
    void CoinShop() override { support::ServiceCalls::Record("ShopManager.CoinShop"); }
    void ShopResourceUpdate(std::string typeKey, int priceKey, std::string shopGroupID) override {
        support::ServiceCalls::Record(
            "ShopGroupManager.ShopResourceUpdate",
            {std::move(typeKey), std::to_string(priceKey), std::move(shopGroupID)});
    }
    void StartPurchase(std::string productId) override {
        // Logged before the record, because the record moves productId away.
        engine::Log("shop: purchase of ", productId, " started (no store yet)");
        support::ServiceCalls::Record("ShopGrantManager.StartPurchase", {std::move(productId)});
    }
    std::string PriceText(std::string productId) override {
        support::ServiceCalls::Record("ShopGrantManager.PriceText", {std::move(productId)});
        return {};
    }

    // The shop's retry rows that its callers rely on.
    void RegisterRetry(NetworkReconnectManager& retry) {
        using T = RetryArgType;
        retry.Register(
            "ShopGroupManagerShopResourceUpdate", 2,
            {{"typeKey", T::Text}, {"priceKey", T::Integer}, {"shopGroupID", T::Text}},
            [this](const RetryArgs& a) { ShopResourceUpdate(a.Text(0), a.Integer(1), a.Text(2)); });
    }
};

class GiftServicesStandIn : public engine::Behaviour, public GiftServices {
  public:
    void LoadData() override { support::ServiceCalls::Record("GiftTBList.LoadData"); }
    void GiftOpenPopUp() override {
        support::ServiceCalls::Record("GiftOpenManager.GiftOpenPopUp");
    }
    void OneOpenBu() override {
        // The tutorial relies on the fixed gift being taken.
        support::ServiceCalls::Record("GiftOpenManager.OneOpenBu", {keys::GiftKeyData.Get()});
        // Deleted only after the record has read it; the other way round the gift's key would be
        // missing from the arguments.
        keys::GiftKeyData.Delete();
    }
    void ConfirmCancel() override {
        support::ServiceCalls::Record("GiftOpenManager.ConfirmCancel");
    }
    void GiftGiveBu() override { support::ServiceCalls::Record("MainGiftDraggable.GiftGiveBu"); }
    void Live2DSet() override { support::ServiceCalls::Record("GiftLive2D.Live2DSet"); }
};

class CollectionServicesStandIn : public engine::Behaviour, public CollectionServices {
  public:
    // Records the three keys that select the costume view, in the order character, part, set: with
    // CurrentCharacter 2 and SetNum 3, the first argument is "2" and the last "3".
    void CostumeIni() override {
        support::ServiceCalls::Record("CostumeTBList.CostumeIni",
                                      {std::to_string(keys::CurrentCharacter.Get()),
                                       keys::PartKey.Get(), std::to_string(keys::SetNum.Get())});
    }
    void LoadData() override { support::ServiceCalls::Record("CollectionTBList.LoadData"); }
    void PhotoIni() override { support::ServiceCalls::Record("PhotoCardTBList.PhotoIni"); }
    void LevelUpBu(int lvTypeCount) override {
        support::ServiceCalls::Record("PhotoCardTBList.LevelUpBu", {std::to_string(lvTypeCount)});
    }
    void FanUpDown() override { support::ServiceCalls::Record("PhotoCardTBList.FanUpDown"); }
};
