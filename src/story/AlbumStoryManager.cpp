/*
 * Plays a mini story from a CSV table: the rows of one story go into parallel lists, and
 * storyListNum is the index shared by them all. SubStoryMini fills the lists and shows the first
 * line; after that StoryStepManager and Choose pick the next index and hand it to Present, which
 * starts the task that fades the line in. The flags set by those tasks decide whether a step is
 * accepted. A story finishes through EndStory, which may announce an unlocked feature, or through
 * SkipBu, which does not; both show the reward popup on a first view.
 */
#include "story/AlbumStoryManager.h"

#include <algorithm>

#include "game/SharedKeys.h"
#include "story/StoryKeys.h"
#include "story/StoryRules.h"
#include "ui/EffectSoundManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

// compare() limits the count to the length of s, so a shorter s simply fails to match. An empty
// prefix matches everything, which is why SubStoryMini tests for an empty idKey first.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool HoldsLinesOf(const CSVTable& rows, const std::string& key) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const CSVRow& r) { return StartsWith(r.Text("ID"), key); });
}

engine::Color Blend(engine::Color a, engine::Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

void AlbumStoryManager::Sound(const char* id) {
    if (effectSoundManager) effectSoundManager->SoundCheck(id);
}

void AlbumStoryManager::SubStoryMini(std::string idKey) {
    ui::SetActive(miniStoryGroup, true);
    storyFirstCheck = keys::StoryFirstCheck.Get();
    // The stored flag is used up here; the copy in storyFirstCheck lasts until EndStory or SkipBu,
    // so a replay does not bring the reward popup again.
    keys::StoryFirstCheck.Delete();
    const std::string nickname = keys::UserNickName.Get();

    // the opened group's table when it holds the story, else the table of every mini story
    table_ = keys::StoryTableKey.Get();
    CSVTable rows = table_.empty() ? CSVTable{} : CSVReader::Read(table_);
    if (idKey.empty() || !HoldsLinesOf(rows, idKey)) {
        table_ = kMiniTable;
        rows = CSVReader::Read(table_);
    }

    // All ten lists are cleared and filled together, because one index reads the same line from
    // each.
    for (auto* list :
         {&dialIDData, &storyDialData, &storyChNameData, &storyNPCIconPathData, &dialUIData,
          &nextDialIDData, &dialSelAData, &dialSelBData, &dialATxData, &dialBTxData})
        list->clear();
    for (const CSVRow& row : rows) {
        const std::string id = row.Text("ID");
        if (idKey.empty() || !StartsWith(id, idKey)) {
            // Stops at the first foreign row once three or more lines are held, so a story's rows
            // should stand together in the table. With only one or two held, the scan goes on past
            // the gap.
            if (dialIDData.size() > 2) break;
            continue;
        }
        dialIDData.push_back(id);
        storyDialData.push_back(story::LineText(row.Text("Text_Dialogue_Key"), nickname, true));
        storyChNameData.push_back(
            story::LineText(row.Text("Text_CharacterName_Key"), nickname, false));
        storyNPCIconPathData.push_back(row.Text("Icon_NPC_01"));
        dialUIData.push_back(row.Text("Dialogue_UI"));
        nextDialIDData.push_back(row.Text("Next_Dialogue_ID"));
        dialSelAData.push_back(row.Text("Dialogue_SelectA_Key"));
        dialSelBData.push_back(row.Text("Dialogue_SelectB_Key"));
        dialATxData.push_back(row.Text("Text_Dialogue_SelectA_Key"));
        dialBTxData.push_back(row.Text("Text_Dialogue_SelectB_Key"));
    }
    storyListNum = 0;
    if (dialIDData.empty()) {
        // nothing to show: the story ends as an "End" tap would
        engine::Log("AlbumStoryManager: no lines of \"", idKey, "\" in ", table_);
        EndStory();
        return;
    }
    Present(0);
}

void AlbumStoryManager::Present(int n) {
    // The old handle is let go first, so viewTask_ holds at most the task of the line being shown.
    viewTask_.Reset();
    viewTask_ = StartTask(StoryView(n));
}

engine::Task AlbumStoryManager::StoryView(int n) {
    const auto i = std::size_t(n);
    ui::SetActive(selGroup, false);
    miniStoryUse = true;
    // waitingTime is 0 both before the fade's first step and after its last, so it can't tell
    // alone whether a fade is under way; this flag does.
    fading_ = true;
    if (dialTx) {
        dialTx->color = engine::Color::Clear();
        dialTx->text = storyDialData[i];
    }
    if (dialChNameTx) dialChNameTx->text = storyChNameData[i];
    if (dialTxBG) {
        // Any value other than 1, 2 or 3 leaves the box as the previous line had it.
        if (dialUIData[i] == "1") dialTxBG->sprite = dialUIImg1;
        if (dialUIData[i] == "2") dialTxBG->sprite = dialUIImg2;
        if (dialUIData[i] == "3") dialTxBG->sprite = dialUIImg3;
    }
    const std::string& icon = storyNPCIconPathData[i];
    if (chIconImg) chIconImg->sprite = icon;
    for (engine::SceneObject* o : chObjList) ui::SetActive(o, !icon.empty());

    waitingTime = 0;
    co_await engine::NextFrame();
    while (true) {
        // The clock gains 2 per second, so the text goes from clear to black in about half a
        // second.
        waitingTime += 2 * float(engine::Time().DeltaTime());
        if (waitingTime >= 1) {
            waitingTime = 0;
            if (dialTx) dialTx->color = engine::Color::Black();
            break;
        }
        if (dialTx)
            dialTx->color = Blend(engine::Color::Clear(), engine::Color::Black(), waitingTime);
        co_await engine::NextFrame();
    }
    fading_ = false;
    co_await engine::NextFrame();
    // A line offers choices when its A target is filled in. Clearing miniStoryUse then blocks
    // ordinary steps until a choice presents a line, whose StoryView sets it again.
    if (!dialSelAData[i].empty()) {
        miniStoryUse = false;
        ui::SetActive(selGroup, true);
        selTask_.Reset();
        selTask_ = StartTask(SelPrefSet(dialATxData[i], dialBTxData[i]));
    }
}

// The labels are taken by value because the task outlives the call, and SubStoryMini may clear the
// lists they came from while it waits.
engine::Task AlbumStoryManager::SelPrefSet(std::string a, std::string b) {
    co_await engine::NextFrame();
    selEffCheck = true;
    ui::SetActive(selGroup, true);
    auto make = [this](engine::Handle<engine::SceneObject>& slot, std::size_t k,
                       const std::string& label, void (AlbumStoryManager::*action)()) {
        if (engine::SceneObject* old = slot.Get()) old->Destroy();
        slot.Reset();
        // With no group or no template for this button the slot stays empty, and the old button is
        // already gone.
        if (k >= selPrefList.size() || !selGroup) return;
        engine::SceneObject* button = ui::MakePopup(selPrefList[k], selGroup);
        ui::SetNthText(button, 0, label);
        ui::AddNthButtonAction(button, 0, [this, action] { (this->*action)(); });
        slot = button;
    };
    make(selAObj, 0, a, &AlbumStoryManager::SelABu);
    make(selBObj, 1, b, &AlbumStoryManager::SelBBu);
    // Steps are held back for this second even if a choice is made at once and miniStoryUse is
    // true again; only a line marked "End" gets past.
    co_await engine::WaitSeconds(1);
    selEffCheck = false;
}

void AlbumStoryManager::Choose(const std::vector<std::string>& targets, const char* sound,
                               engine::Handle<engine::SceneObject>& button) {
    if (dialIDData.empty()) return;
    Sound(sound);
    // Only the pressed button is destroyed here. The other stays in its slot, under the group
    // StoryView hides, until the next SelPrefSet or Close removes it.
    if (engine::SceneObject* o = button.Get()) o->Destroy();
    button.Reset();
    const int found = IndexOf(targets[std::size_t(storyListNum)]);
    // A target that matches no line keeps the index, so the same line is shown again with its
    // choices.
    if (found >= 0) storyListNum = found;
    Present(storyListNum);
}

int AlbumStoryManager::IndexOf(const std::string& id) const {
    for (std::size_t i = 0; i < dialIDData.size(); ++i)
        if (dialIDData[i] == id) return int(i);
    return -1;
}

void AlbumStoryManager::StoryStepManager() {
    if (dialIDData.empty() || !miniStoryGroup || !miniStoryGroup->ActiveSelf()) return;
    // "End" ends the story whatever the line is doing: fading in or showing its choices
    if (nextDialIDData[std::size_t(storyListNum)] == "End") {
        EndStory();
        return;
    }
    if (!miniStoryUse || waitingTime != 0 || fading_ || selEffCheck) return;
    ++storyListNum;
    if (storyListNum == int(dialIDData.size())) {
        EndStory();
        return;
    }
    // the line arrived at carries the jump
    const std::string& next = nextDialIDData[std::size_t(storyListNum)];
    if (StartsWith(next, "Dial"))
        if (const int found = IndexOf(next); found >= 0) storyListNum = found;
    Present(storyListNum);
}

// Stops the line and choice tasks and resets the gates for the next story. The lists keep their
// contents, so StoryStepManager relies on the hidden group to ignore later steps. The headline
// task is not touched and can run on after the story closes.
void AlbumStoryManager::Close() {
    miniStoryUse = false;
    viewTask_.Reset();
    selTask_.Reset();
    fading_ = false;
    waitingTime = 0;
    selEffCheck = false;
    for (auto* slot : {&selAObj, &selBObj}) {
        if (engine::SceneObject* o = slot->Get()) o->Destroy();
        slot->Reset();
    }
    ui::SetActive(selGroup, false);
    ui::SetActive(miniStoryGroup, false);
}

void AlbumStoryManager::EndStory() {
    Close();
    if (contentLockData.empty()) contentLockData = CSVReader::Read("TableList/DT_ContentLock");
    const int stage = keys::LastStageCount.Get();
    for (const CSVRow& row : contentLockData) {
        // The TryInt test keeps a row whose cell holds no integer from matching the stage,
        // whatever Int gives for it. The first match wins.
        if (row.Int("UnLock_Stage_Count") != stage || !row["UnLock_Stage_Count"].TryInt()) continue;
        if (headLineTx) headLineTx->text = ui::TrimCopy(row.Text("UnLock_MSG_Text"));
        systemCor_.Reset();
        systemCor_ = StartTask(SystemMss());
        break;
    }
    if (storyFirstCheck == 1) RewardSet();
    // Cleared so that one view can't show the reward popup twice.
    storyFirstCheck = 0;
}

void AlbumStoryManager::SkipBu() {
    if (storyFirstCheck == 1) RewardSet();
    storyFirstCheck = 0;
    Close();
}

// Shows the headline and fades it out over one second, then hides the box before the next use.
engine::Task AlbumStoryManager::SystemMss() {
    co_await engine::NextFrame();
    ui::SetActive(headLineBG, true);
    engine::Image* bg = headLineBG ? headLineBG->Get<engine::Image>() : nullptr;
    float clock = 0;
    while (true) {
        clock += float(engine::Time().DeltaTime());
        if (clock >= 1) break;
        if (headLineTx)
            headLineTx->color = Blend(engine::Color::Black(), engine::Color::Clear(), clock);
        if (bg) bg->color = Blend(engine::Color::White(), engine::Color::White(0), clock);
        co_await engine::NextFrame();
    }
    // The full colours are put back so that the next announcement does not open already faded.
    if (headLineTx) headLineTx->color = engine::Color::Black();
    if (bg) bg->color = engine::Color::White();
    ui::SetActive(headLineBG, false);
}

// Shows the popup for the "Gem" row and adds nothing to any balance. The tables are read on first
// use and kept. If the row is missing, the texts and icon are blank and the grade is 0.
void AlbumStoryManager::RewardSet() {
    if (rewardResourcesData.empty())
        rewardResourcesData = CSVReader::Read("TableList/DT_Reward_Resource");
    if (textUIData.empty()) textUIData = CSVReader::Read(TextLookup::kTable);
    std::string name, desc, icon;
    int grade = 0;
    if (const CSVRow* r = CSVReader::Find(rewardResourcesData, "Reward_ID", "Gem")) {
        name = r->Text("Reward_Name_Text");
        desc = r->Text("Reward_Desc_Text");
        icon = r->Text("Reward_Icon");
        grade = r->Int("Reward_Grade");
    }
    Sound("RewardPopUp");
    if (engine::SceneObject* old = rewardObjView.Get()) old->Destroy();
    engine::SceneObject* popup = ui::MakePopup(rewardPref, fanUpViewParent);
    rewardObjView = popup;
    if (!popup) return;
    static const char* kFrames[] = {
        "Icon/ItemBorder/ITemBox_Common_PopUp_F", "Icon/ItemBorder/ITemBox_Common_PopUp_B",
        "Icon/ItemBorder/ITemBox_Common_PopUp_A", "Icon/ItemBorder/ITemBox_Common_PopUp_S"};
    const std::vector<engine::Image*> images = ui::ImagesOf(popup);
    // Images and texts are addressed by their order in the popup, so rearranging the template
    // changes what is filled. Grades 0 to 3 pick the frames ending in F, B, A and S; another grade
    // keeps the template's own frame.
    if (images.size() > 2 && grade >= 0 && grade <= 3) images[2]->sprite = kFrames[grade];
    if (images.size() > 3) images[3]->sprite = icon;
    ui::SetNthText(popup, 0, ui::TrimCopy(name));
    ui::SetNthText(popup, 1, "10");
    ui::SetNthText(popup, 2, ui::TrimCopy(desc));
    if (auto t = TextLookup::Find(textUIData, "RewardPopUp_Common_Title_Text"))
        ui::SetNthText(popup, 3, *t);
    if (auto t = TextLookup::Find(textUIData, "RewardPopUp_Common_BtnOK_Text"))
        ui::SetNthText(popup, 4, *t);
    for (int b = 0; b < 2; ++b) ui::AddNthButtonAction(popup, b, [this] { RewardPopUpCancel(); });
}

void AlbumStoryManager::RewardPopUpCancel() {
    if (engine::SceneObject* o = rewardObjView.Get()) o->Destroy();
    rewardObjView.Reset();
}
