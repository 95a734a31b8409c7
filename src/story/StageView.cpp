/*
 * Fills one episode cell and decides what a tap on it does. UpdateContent copies the row's data
 * into the cell, and StageChoisMove later works from those copies and the stored progress, so a
 * cell must be filled before it is tapped. Main and Favor episodes play at once when open; the
 * rest lead to the note, the key popup, the mini-story offer or a headline that refuses.
 */
#include "story/StageView.h"

#include <string>
#include <vector>

#include "game/SharedKeys.h"
#include "game/rooms/StoryServices.h"
#include "story/StoryKeys.h"
#include "story/StoryRules.h"
#include "story/UlmoStoryManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

void StageView::UpdateContent(StageListData d) {
    Object().SetName("Episode" + std::to_string(d.storyKey));
    ui::SetActive(unlockObj, false);
    if (leftBarImg) leftBarImg->sprite = "Stage/Panel_StoryPart_List_Normal";
    ui::SetActive(newIconImg, false);
    if (titleText) titleText->text = d.titleText;
    titleKey = d.titleText;
    storyKey = d.storyKey;
    dialogueKey = d.dialogueKey;
    dialType = d.dialTypeKey;
    conditionTypeKey = d.unlockConditionKey;
    storyTypeKey = d.storyTypeKey;
    storyCountKey = d.storyCountKey;
    unlockKeyData = d.unlockKey;
    content_ = d.typeKey;

    const story::EpisodeLook look = story::LookOf({.content = d.typeKey,
                                                   .condition = d.unlockConditionKey,
                                                   .storyType = d.storyTypeKey,
                                                   .lockText = d.lockTxKey,
                                                   .storyKeyUse = d.storyKeyUse,
                                                   .unlockId = d.unlockKey,
                                                   .unlockLevel = d.unlockLvKey,
                                                   .storyCount = d.storyCountKey});
    // Kept for the tap: StageChoisMove compares it with the last stage count for Main episodes.
    unlockKey = look.threshold;
    ui::SetActive(unlockObj, look.locked);
    if (lockTxData) lockTxData->text = look.lockText;
    ui::SetActive(storyKeyObj, look.keyBadge);
    if (storyKeyTx && look.keyBadge) storyKeyTx->text = "-5";
    // a recycled cell must not keep another group's mark
    ui::SetActive(newIcon, look.newMark);
}

namespace {

// The episode covers the story tab that started it, while the popups and headline banners stay
// drawn over the story.
void RaiseUnderPopups(engine::SceneObject* group) {
    if (!group || !group->Parent()) return;
    engine::SceneObject& canvas = *group->Parent();
    // Collected before anything moves, because SetAsLastSibling changes the child order this loop
    // walks. Raising them afterwards in the order found keeps their order among themselves:
    // PopupParent, story, HeadLineBG becomes story, PopupParent, HeadLineBG.
    std::vector<engine::SceneObject*> above;
    for (std::size_t i = 0; i < canvas.ChildCount(); ++i) {
        const std::string& name = canvas.Child(i).Name();
        if (name == "PopupParent" || name == "HeadLineBG" || name == "KeyHeadLineBG" ||
            name == "PopHeadLineBG")
            above.push_back(&canvas.Child(i));
    }
    group->SetAsLastSibling();
    for (engine::SceneObject* o : above) o->SetAsLastSibling();
}

}  // namespace

void StageView::Play() {
    if (!stageTBList) return;
    // StartSet takes no arguments, so the table and the episode are stored before it is called.
    keys::StoryTableKey.Set(dialType);
    keys::StoryKey.Set(dialogueKey);
    keys::SkipCheck.Set(1);
    ui::SetActive(stageTBList->storyGroup, true);
    RaiseUnderPopups(stageTBList->storyGroup);
    if (stageTBList->live2dStory) stageTBList->live2dStory->StartSet();
}

void StageView::StageChoisMove() {
    if (!stageTBList) return;
    const std::string type = keys::StoryType.Get();
    const std::string id = std::to_string(storyKey);
    // the first row of this episode open at the given level
    auto openRow = [this, &id](int level) -> const CSVRow* {
        // An ID can stand on several rows with different levels. The first one in table order that
        // the level reaches is returned, not the one with the highest level.
        for (const CSVRow& row : stageTBList->StoryTable())
            if (row.Text("ID") == id && row.Int("UnlockLevel") <= level) return &row;
        return nullptr;
    };
    if (type == "Main") {
        // Reaching the threshold is enough: with a threshold of 12, a count of 12 plays and 11
        // does nothing, without a headline.
        if (keys::LastStageCount.Get() < unlockKey) return;
        keys::StoryTitleKey.Set(titleKey);
        Play();
        return;
    }
    if (type == "Favor") {
        const std::optional<int> member = story::MemberOfName(keys::AlbumTitle.Get());
        // An album title that names no member leaves no favor level to check, so the tap does
        // nothing.
        if (!member) return;
        const int level =
            CSVValue::FromField(keys::ChFavorLvCh(std::to_string(*member)).Get()).AsInt();
        if (openRow(level)) Play();
        return;
    }
    if (conditionTypeKey == "UlmoNote") {
        const CSVRow* row = openRow(keys::UlmoCount.Get());
        if (!row) return;
        keys::UlmoTitle.Set(row->Text("Title"));
        keys::MiniStoryKey.Set(row->Text("DialogueKey"));
        if (stageTBList->ulmoStoryManager) stageTBList->ulmoStoryManager->MiniStoryBu();
        return;
    }
    if (conditionTypeKey != "Stage") return;
    // With 2 episodes of the type bought, number 3 is for sale, number 4 is refused until 3 is
    // bought, and numbers 1 and 2 count as owned.
    const int a = story::BoughtCount(storyTypeKey);
    const int n = storyCountKey;
    // Strictly less, unlike the Main check above: an unlock value of 10 needs a last stage count
    // of at least 11.
    const bool stagePassed = unlockKeyData < keys::LastStageCount.Get();
    if (a + 1 < n) {
        // episodes of a type are bought in their order
        stageTBList->Headline("System_MSS_13");
    } else if (a < n) {
        // StageTBList::Spend adds the purchase to the column of this name, so a type without one
        // has nowhere to record it and must not reach the popup.
        if (story::BoughtCountKey(storyTypeKey).empty()) {
            engine::Log("StageView: episode ", id, " of type \"", storyTypeKey,
                        "\" has no bought count and is not sold");
            return;
        }
        if (stagePassed)
            stageTBList->OpenKeyPopup(*this);
        else
            stageTBList->Headline("System_MSS_29");
    } else if (storyTypeKey == "UlmoNote" || stagePassed) {
        // Already bought, so it is offered again without a charge. Types other than UlmoNote still
        // need their stage passed.
        stageTBList->OfferMini(storyTypeKey, n, dialType);
    } else {
        stageTBList->Headline("System_MSS_29");
    }
}
