/*
 * Shows the outcome of a finished stage run as a chain of popups, fed by what the run left in the
 * local store. ResultManager opens the chain with the album result, or directly with the comments
 * after a concert. A popup's NextBu, or the back key through Update, calls the step that destroys
 * the popup on screen and makes the next one. EndStep closes the chain and ResultEnd then
 * refreshes the map or offers the story. Two flags guard the order: AlbumNextCheck holds back
 * CommentStep while the points count up, and endCheck lets ResultEnd act once per chain.
 */
#include "stages/AlbumStageResultManager.h"

#include <algorithm>
#include <cmath>

#include "game/SharedKeys.h"
#include "game/rooms/StageServices.h"
#include "game/rooms/StoryServices.h"
#include "platform/culture.h"
#include "stages/AlbumStageManager.h"
#include "stages/StageKeys.h"
#include "stages/StageRules.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/UiKit.h"

namespace {

// Gives null for a missing root, child or component alike, so callers test one pointer and a popup
// without that child still works.
engine::Text* TextAt(engine::SceneObject* root, const std::string& path) {
    if (!root) return nullptr;
    engine::SceneObject* o = root->Find(path);
    return o ? o->Get<engine::Text>() : nullptr;
}

engine::Image* ImageAt(engine::SceneObject* root, const std::string& path) {
    if (!root) return nullptr;
    engine::SceneObject* o = root->Find(path);
    return o ? o->Get<engine::Image>() : nullptr;
}

void OnTap(engine::SceneObject* root, const std::string& path, std::function<void()> action) {
    if (!root) return;
    if (engine::SceneObject* o = root->Find(path))
        if (auto* b = o->Get<engine::Button>()) b->OnClick().Add(std::move(action));
}

// Takes the field itself by reference and clears it, because Update and CountUp tell which popup
// is open by which pointer is not null.
void DestroyPopup(engine::SceneObject*& popup) {
    engine::Destroy(popup);
    popup = nullptr;
}

// Indexed by the digit in Reward_Grade, 0 to 3, so the order of the entries matters.
const char* kFrames[] = {
    "Icon/ItemBorder/ITemBox_Common_PopUp_F", "Icon/ItemBorder/ITemBox_Common_PopUp_B",
    "Icon/ItemBorder/ITemBox_Common_PopUp_A", "Icon/ItemBorder/ITemBox_Common_PopUp_S"};
constexpr const char* kNull = "Icon/Character/PT_Character_Null";

}  // namespace

// The name matches the retry::Fail call in ResultEnd, whose callback arms endCheck again so that
// this second run gets past the first test.
void AlbumStageResultManager::RegisterRetries(NetworkReconnectManager& net) {
    net.Register("AlbumResultEnd", 3, [this] { ResultEnd(); });
}

// The steps call this at their start, whichever one is entered first; the tables are read once and
// kept, so row pointers into them stay valid.
void AlbumStageResultManager::LoadTables() {
    if (loaded_) return;
    loaded_ = true;
    albumStage_ = CSVReader::Read("TableList/DT_AlbumStage");
    chat_ = CSVReader::Read("TableList/DT_ScheduleChat");
    rewardTable_ = CSVReader::Read("TableList/DT_Reward_Resource");
    story_ = CSVReader::Read("TableList/DT_Story");
    storyGroup_ = CSVReader::Read("TableList/DT_StoryGroup");
}

// Works out the stars and the final number of the count-up. The gauge is asked with 0 points
// because its thresholds alone are needed. With reached 3 and pointsAfter 420 the result is 3
// stars and 420; with reached 5 the number is the last threshold, whatever pointsAfter holds.
AlbumStageResultManager::Album AlbumStageResultManager::AlbumOf(
    const std::array<std::int32_t, 5>& gauge, std::int32_t growth, int loops, int reached,
    std::int64_t pointsAfter) {
    std::array<double, 5> sizes{};
    for (std::size_t k = 0; k < 5; ++k) sizes[k] = gauge[k];
    const stages::StageGauge g = stages::GaugeOf(sizes, growth, loops, 0);
    Album a;
    a.stars = std::clamp(reached, 0, 5);
    a.target = a.stars == 5 ? static_cast<std::int64_t>(g.thresholds[4]) : pointsAfter;
    return a;
}

// Divides by 230 and rounds to the nearest whole number. A total of 345 is 1.5 and gives 2, while
// 575 is 2.5 and also gives 2.
std::int64_t AlbumStageResultManager::FirstFigure(std::int64_t total) {
    const double r = static_cast<double>(total) / 230.0;
    const double low = std::floor(r);
    const double frac = r - low;
    if (frac > 0.5) return static_cast<std::int64_t>(low) + 1;
    if (frac < 0.5) return static_cast<std::int64_t>(low);
    const auto l = static_cast<std::int64_t>(low);
    return l % 2 == 0 ? l : l + 1;  // a half goes to the even neighbour
}

// Integer division drops the remainder: 0 gives 10, 139 gives 11 and 150 gives 12.
std::int64_t AlbumStageResultManager::SecondFigure(std::int64_t total) { return total / 70 + 10; }

std::vector<int> AlbumStageResultManager::DrawLines(int candidates) {
    std::vector<int> drawn;
    if (candidates <= 0) return drawn;
    while (drawn.size() < 4) {
        const int i = engine::Random().Range(0, candidates);
        auto seen = std::find(drawn.begin(), drawn.end(), i);
        // With more than four candidates a repeated draw removes the earlier entry and adds
        // nothing, so the list shrinks by one and the loop goes on: {2, 5} and another 2 leave
        // {5}. With four or fewer, repeats are accepted, since distinct lines might never fill the
        // list; one candidate gives {0, 0, 0, 0}.
        if (candidates > 4 && seen != drawn.end()) {
            drawn.erase(seen);
            continue;
        }
        drawn.push_back(i);
    }
    return drawn;
}

void AlbumStageResultManager::ResultManager() {
    LoadTables();
    // While this is 1, CommentStep swallows taps; CountUp deletes it when the number has arrived.
    keys::AlbumNextCheck.Set(1);
    ui::SetActive(resultPopup, true);
    clickCount = 0;
    endCheck = 0;
    // A result already on screen is kept, since making another would overwrite the pointer to it.
    if (albumResult) return;
    // Read before the delete below. The flag also decides the kind of the next run in
    // AlbumStageStartManager::Kind, so it must not outlive this result.
    const bool concert = keys::ConcertCheckNum.Get() == 1;
    keys::ConcertCheckNum.Delete();
    const std::string id =
        concert ? keys::ConcertIDKey.Get() : std::to_string(keys::LastScheduleID.Get());
    stageItem1.clear();
    stageItem2.clear();
    if (backend::HasCurrent())
        if (const backend::Chart* c = backend::Current().GetChart("AlbumStageInform"))
            for (const backend::ChartRow& r : c->rows)
                if (r.Get("Stage_ID") == id) {
                    // Kept as members because RewardStep needs the ids several taps later to build
                    // the names of the ItemUpCount keys.
                    stageItem1 = r.Get("Stage_Item_ID_1");
                    stageItem2 = r.Get("Stage_Item_ID_2");
                    break;
                }
    if (concert) {
        // A concert has no count-up to clear the flag, and with it still set the call below would
        // count a tap and return without a popup.
        keys::AlbumNextCheck.Delete();
        CommentStep();
        return;
    }
    if (effectSoundManager) effectSoundManager->SoundCheck("ResultAlbumBG");
    albumResult = ui::MakePopup(albumResultPref, resultParent);
    if (!albumResult) return;
    OnTap(albumResult, "NextBu", [this] { CommentStep(); });

    std::array<std::int32_t, 5> gauge{};
    std::int32_t growth = 0;
    if (const CSVRow* row = CSVReader::Find(albumStage_, "Stage_ID", id)) {
        if (auto* bg = ImageAt(albumResult, "BackgroundImg"))
            bg->sprite = row->Text("Background_Resource");
        if (auto* art = ImageAt(albumResult, "AlbumImg"))
            art->sprite = row->Text("AlbumIcon_Resource");
        for (int k = 0; k < 5; ++k)
            gauge[static_cast<std::size_t>(k)] =
                row->Int("MaxGauge_Point_" + std::to_string(k + 1));
        growth = row->Int("MaxGauge_IfGrowth");
    }
    Album a;
    if (keys::InfinityCheck.Get() == 1) {
        const int reached = keys::OriIfStageStateCount(id).Get();
        // a loop just completed was run at the loops before it
        const int loops = keys::IfStageCount(id).Get() - (reached == 5 ? 1 : 0);
        // With a stored count of 3 and all five steps reached, the thresholds are those of 2
        // loops. The max keeps a stored count of 0 from becoming -1.
        a = AlbumOf(gauge, growth, std::max(loops, 0), reached, keys::IfStageState(id).Get());
    } else {
        a = AlbumOf(gauge, 0, 0, keys::OriStageCount.Get(), keys::StageState.Get());
    }
    for (int k = 0; k < 5; ++k)
        if (auto* star = ImageAt(albumResult, "Star" + std::to_string(k)))
            star->sprite = k < a.stars ? fullStar : emptyStar;
    // An earlier count-up is stopped first so that two tasks do not write the same label. The
    // start is the target less the points earned, not below 0: target 900 with 250 earned runs
    // from 650, target 100 with 250 earned runs from 0.
    countUp_.Reset();
    const std::int64_t from = std::max<std::int64_t>(0, a.target - keys::StageTotalPoint.Get());
    countUp_ = StartTask(CountUp(from, a.target));
}

// Counts linearly for one second: from 650 to 900 the label shows +775 at the half. The label is
// looked up again on each frame because a tap can destroy the popup meanwhile; the loop then
// breaks, and the flag is still deleted at the end. Capping t at 1 makes the last text exactly the
// target.
engine::Task AlbumStageResultManager::CountUp(std::int64_t from, std::int64_t to) {
    co_await engine::NextFrame();
    double t = 0;
    for (;;) {
        engine::Text* label = TextAt(albumResult, "PointTx");
        if (!label) break;
        t += engine::Time().DeltaTime();
        const double v =
            static_cast<double>(from) + static_cast<double>(to - from) * std::min(t, 1.0);
        label->text = "+" + culture::FormatGrouped(static_cast<std::int64_t>(v));
        if (t >= 1) break;
        co_await engine::NextFrame();
    }
    keys::AlbumNextCheck.Delete();
}

void AlbumStageResultManager::CommentStep() {
    // The first five calls during the count-up are only counted; the sixth goes on even if the
    // number is still running.
    if (keys::AlbumNextCheck.Get() == 1 && clickCount < 5) {
        ++clickCount;
        return;
    }
    LoadTables();
    DestroyPopup(albumResult);
    if (effectSoundManager) effectSoundManager->SoundCheck("ResultCommentPopUp");
    comments = ui::MakePopup(commentPref, resultParent);
    if (!comments) return;
    OnTap(comments, "NextBu", [this] { RewardStep(); });
    const std::int64_t total = keys::StageTotalPoint.Get();
    if (auto* t = TextAt(comments, "TotalTx")) t->text = culture::FormatCount(total);
    if (auto* t = TextAt(comments, "FigureTx1")) t->text = std::to_string(FirstFigure(total));
    if (auto* t = TextAt(comments, "FigureTx2")) t->text = std::to_string(SecondFigure(total));
    // A story count of 0 is treated as 1. The filter is compared as text with the count and the
    // one before it, so 3 takes the rows marked "3" and "2", and 0 takes "1" and "0".
    int s = keys::StoryCount.Get();
    if (s == 0) s = 1;
    std::vector<const CSVRow*> candidates;
    for (const CSVRow& r : chat_) {
        const std::string f = r.Text("Story_Count_Filter");
        if (f == std::to_string(s) || f == std::to_string(s - 1)) candidates.push_back(&r);
    }
    const std::vector<int> drawn = DrawLines(static_cast<int>(candidates.size()));
    // DrawLines returns either four indexes or none; without candidates all four lines are
    // blanked, so no placeholder from the template stays visible.
    for (std::size_t i = 0; i < 4; ++i) {
        const CSVRow* row =
            i < drawn.size() ? candidates[static_cast<std::size_t>(drawn[i])] : nullptr;
        const std::string line = "Line" + std::to_string(i);
        if (auto* t = TextAt(comments, line + "/ChatTx"))
            t->text = row ? row->Text("Chat_Text") : std::string();
        if (auto* img = ImageAt(comments, line + "/FrameImg"))
            img->sprite = row ? row->Text("Grade_Path") : std::string();
    }
}

// Fills one slot. No gain, or a gain whose id has no table row, shows the empty icon and clears
// the count; the second case is logged as well.
void AlbumStageResultManager::ShowReward(int slot, const std::string& id, int gain) {
    const std::string base = "Slot" + std::to_string(slot);
    engine::Image* frame = ImageAt(rewards, base + "/FrameImg");
    engine::Image* icon = ImageAt(rewards, base + "/IconImg");
    engine::Text* count = TextAt(rewards, base + "/CountTx");
    const CSVRow* row = gain > 0 ? CSVReader::Find(rewardTable_, "Reward_ID", id) : nullptr;
    if (!row) {
        if (gain > 0) engine::Log("stage result: no reward row ", id);
        if (frame) frame->sprite = kNull;
        if (icon) icon->sprite = kNull;
        if (count) count->text.clear();
        return;
    }
    const std::string grade = row->Text("Reward_Grade");
    // The grade is checked before it becomes an index into kFrames; another text leaves the frame
    // as the template has it.
    if (frame && grade.size() == 1 && grade[0] >= '0' && grade[0] <= '3')
        frame->sprite = kFrames[grade[0] - '0'];
    if (icon) icon->sprite = row->Text("Reward_Icon");
    if (count) count->text = culture::FormatCount(gain);
}

void AlbumStageResultManager::RewardStep() {
    LoadTables();
    DestroyPopup(comments);
    if (effectSoundManager) effectSoundManager->SoundCheck("ResultItemAlarmPopUp");
    rewards = ui::MakePopup(rewardPref, resultParent);
    if (!rewards) return;
    OnTap(rewards, "NextBu", [this] { EndStep(); });
    engine::LocalStore& store = engine::Store();
    const bool complete = keys::StageCompleteCheck.Get() == 1;
    if (engine::SceneObject* h = rewards->Find("Header1")) h->SetActive(complete);
    if (engine::SceneObject* h = rewards->Find("Header2")) h->SetActive(!complete);
    const int coin = keys::CoinUpCount.Get();
    ShowReward(0, "Coin", coin);
    // Deleted once shown, so a later result does not show the same coins again.
    keys::CoinUpCount.Delete();
    const std::string items[] = {stageItem1, stageItem2};
    for (int i = 0; i < 2; ++i) {
        // Both slots can name the same item. The first pass deletes the shared key, so its amount
        // is not shown twice.
        const std::string key = "ItemUpCount" + items[i];
        const int gain = items[i].empty() ? 0 : store.GetInt(key);
        if (!items[i].empty()) store.DeleteKey(key);
        ShowReward(i + 1, items[i], gain);
    }
    // Arms ResultEnd, which does nothing until the rewards have been opened.
    endCheck = 1;
}

void AlbumStageResultManager::EndStep() {
    DestroyPopup(rewards);
    ui::SetActive(resultPopup, false);
    ResultEnd();
}

// InfinityCheck is cleared before the list is switched, so the finished run's mode does not decide
// the kind of the next one.
void AlbumStageResultManager::RefreshMap() {
    if (albumActManager) {
        albumActManager->StagePointCheck();
        albumActManager->StoryViewManager();
        albumActManager->StageViewManager();
    }
    if (keys::InfinityCheck.Get() == 1) {
        keys::InfinityCheck.Delete();
        if (albumStageManager) albumStageManager->NextModeBu();
    }
}

// Leaves the chain by one of three roads: straight to the map, to the map after a fresh
// ProducerInform read during the tutorial, or to the story popup when StageStoryCheck is 1.
// endCheck is consumed first, so a second tap does not start a second read or popup.
void AlbumStageResultManager::ResultEnd() {
    if (endCheck == 0) return;
    endCheck = 0;
    LoadTables();
    ui::SetActive(progressObj, false);
    // the run's screen goes with its result
    ui::SetActive(informGroup, false);
    if (keys::StageStoryCheck.Get() != 1) {
        const bool tutorial = keys::ScTutoCheck.Get() == 1 && keys::TutoStep.Get() <= 7;
        if (!tutorial || !backend::HasCurrent()) {
            RefreshMap();
            return;
        }
        backend::Current().GetRows(Life(), "ProducerInform", [this](const backend::Reply& r) {
            if (r.IsSuccess()) {
                retry::ResetConnectCount();
                if (albumActManager) albumActManager->StageInformSetting(r);
                RefreshMap();
                return;
            }
            // endCheck was cleared on entry, so the callback sets it again; otherwise the retried
            // ResultEnd would return at once and the map would not be refreshed.
            retry::Fail(netReconnectManager, r, "AlbumResultEnd", 3, nullptr,
                        [&] { endCheck = 1; });
        });
        return;
    }
    storyPopup = ui::MakePopup(storyPref, levelUpParent ? levelUpParent : resultParent);
    keys::MiniStoryKey.Delete();
    // A story without a row still gets its popup, with an empty title and an empty group key.
    const CSVRow* row = CSVReader::Find(story_, "DialogueKey", keys::StageStoryKey.Get());
    if (auto* t = TextAt(storyPopup, "TitleTx")) t->text = row ? row->Text("Title") : "";
    keys::StoryGroupKey.Set(row ? row->Text("StoryGroup") : std::string());
    OnTap(storyPopup, "StoryBu", [this] { StoryStep(); });
}

// The table is found in two hops: ResultEnd stored the story's group, and the group's row names
// the dialogue table. The keys are written before StartSet is called, so the story starts with
// this run's values. A repeated tap finds storyPopup null and stops.
void AlbumStageResultManager::StoryStep() {
    if (!storyPopup) return;
    LoadTables();
    DestroyPopup(storyPopup);
    if (resultAuSource) resultAuSource->Stop();
    ui::SetActive(informGroup, false);
    const CSVRow* group = CSVReader::Find(storyGroup_, "ID", keys::StoryGroupKey.Get());
    keys::StoryTableKey.Set(group ? group->Text("Dialogue_Table") : std::string());
    keys::MiniStoryKey.Delete();
    keys::StoryKey.Set(keys::StageStoryKey.Get());
    keys::SkipCheck.Set(1);
    keys::ReCallCheck.Set("Stage");
    ui::SetActive(storyGroup, true);
    if (storyServices) storyServices->StartSet();
}

// The back key does the same as NextBu on the open popup, so during the count-up it is also
// subject to CommentStep's five swallowed calls.
void AlbumStageResultManager::Update() {
    if (!ui::BackOrBackspacePressed()) return;
    if (albumResult)
        CommentStep();
    else if (comments)
        RewardStep();
    else if (rewards)
        EndStep();
    else if (storyPopup)
        StoryStep();
}
