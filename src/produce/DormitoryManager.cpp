/*
 * Draws the day and night halves of the dormitory panel from the content row and runs a visit from
 * press to rewards. VisitIniCheck reads the row, and VisitSetting decides which button, checks and
 * locks show. VisitBu captures the visit in visit_ as one transaction and SendVisit sends it;
 * success clears visit_, starts the fade, reads the row again and opens the first of two popups.
 * VisitDoubleCheck locks out a second press from the press until a failed send, the end of the
 * fade or ExitBu lifts it.
 */
#include "produce/DormitoryManager.h"

#include "game/ChargeCount.h"
#include "game/QuestRules.h"
#include "game/SharedKeys.h"
#include "game/rooms/QuestServices.h"
#include "platform/culture.h"
#include "produce/ProduceKeys.h"
#include "produce/ProduceKit.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/ContentNumber.h"
#include "ui/EffectSoundManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using backend::WriteStep;
using produce::ChartOf;
using produce::Drop;

engine::LocalStore& Store() { return engine::Store(); }

// A cell that yields no number counts as 0, so a row with neither hour asks for 0 <= hour < 0 and
// is closed.
int HourCell(const backend::ChartRow& row, const char* column) {
    return ui::ContentNumber<int>(row.Get(column)).value_or(0);
}

}  // namespace

namespace produce {

// The half follows from the hour alone, the opening from the first row of that half. With a night
// row of 18 to 24, hour 20 is night and open, 15 is night and closed, and 13 is still day.
DormitoryWindow DormitoryWindowAt(const backend::Chart* contentTime, int hour) {
    DormitoryWindow w;
    w.night = hour > 13;
    const char* key = w.night ? "PdDormitory_Night" : "PdDormitory_Day";
    if (!contentTime) return w;
    for (const backend::ChartRow& row : contentTime->rows) {
        if (row.Get("ContentType") != key) continue;
        const int start = HourCell(row, "Start_Time"), end = HourCell(row, "End_Time");
        w.open = start <= hour && hour < end;
        break;
    }
    return w;
}

}  // namespace produce

// These names match the keys given to Failed, and the spellings must stay equal.
void DormitoryManager::RegisterRetries(NetworkReconnectManager& net) {
    net.Register("VisitIniCheck", 2, [this] { VisitIniCheck(); });
    net.Register("DormitoryVisitBu", 2, [this] { VisitBu(); });
}

// Called for successes as well as failures, because a success has to reset the connect count.
bool DormitoryManager::Failed(const backend::Reply& r, const char* key) {
    if (r.IsSuccess()) retry::ResetConnectCount();
    return retry::Failed(netReconnectManager, r, key, 2);
}

// ---- Windows -------------------------------------------------------------------------------

void DormitoryManager::VisitView() {
    if (keys::NotiStateDormitoryOn.Get() == 1) {
        keys::NotiStateDormitoryOn.Delete();
        ui::SetActive(notiCheckObj, false);
    }
    VisitIniCheck();
}

void DormitoryManager::VisitIniCheck() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ContentInform", [this](const backend::Reply& r) {
        if (Failed(r, "VisitIniCheck")) return;
        VisitSetting(r);
    });
}

void DormitoryManager::VisitSetting(const backend::Reply& reply) {
    if (reply.Rows().empty()) {
        engine::Log("dormitory: no content row");
        return;
    }
    contentBro_ = reply.Rows().back();
    // VisitBu starts no new visit until this is set, since it takes the totals from contentBro_.
    hasContent_ = true;
    const auto now = charge::ServerNow();
    if (!now) {
        engine::Log("dormitory: no server time, windows left as they were");
        return;
    }
    const produce::DormitoryWindow window =
        produce::DormitoryWindowAt(ChartOf("ContentTime"), now->hour);
    dormitoryCount = int(backend::IntOf(contentBro_, "DormitoryTotalCount"));
    dormitoryStartCheck = int(backend::IntOf(contentBro_, "DormitoryStartCheck"));
    dormitoryEndCheck = int(backend::IntOf(contentBro_, "DormitoryEndCheck"));
    const auto last = culture::ParseDate(backend::TextOf(contentBro_, "DormitoryTime"));
    // Tuples compare year, month, then day: 23:50 on the 4th is older than 00:10 on the 5th, while
    // two times of one day are equal.
    const auto dayOf = [](const culture::DateTime& t) {
        return std::tuple{t.year, t.month, t.day};
    };
    // The dormitory's day turns at the server's midnight; an unreadable stamp is an old day.
    if (!last || dayOf(*last) < dayOf(*now)) {
        // The reset covers the members drawn from below, the service row and the local keys. The
        // update's reply is ignored: if it fails, the stored stamp is still old and the next read
        // resets again.
        dormitoryStartCheck = 0;
        dormitoryEndCheck = 0;
        const std::string key = keys::ContentIndate.Get();
        if (!key.empty())
            backend::Current().Update(Life(), "ContentInform", key,
                                      Json{{"DormitoryStartCheck", 0},
                                           {"DormitoryEndCheck", 0},
                                           {"DormitoryTime", culture::FormatStamp(*now)}},
                                      [](const backend::Reply&) {});
        keys::DormitoryStartCheck.Delete();
        keys::DormitoryEndCheck.Delete();
    }
    // By day the night half is locked whatever its check says. A half that is unvisited but closed
    // changes only its check mark; the button and its own lock keep the state they had.
    if (!window.night) {
        ui::SetActive(lockObj2, true);
        if (dormitoryStartCheck == 1) {
            ui::SetActive(dayCheck1, true);
            ui::SetActive(lockObj1, true);
            ui::SetActive(visitBu, false);
        } else {
            ui::SetActive(dayCheck1, false);
            if (window.open) {
                ui::SetActive(visitBu, true);
                ui::SetActive(lockObj1, false);
            }
        }
    } else {
        ui::SetActive(lockObj1, true);
        if (dormitoryEndCheck == 1) {
            ui::SetActive(dayCheck2, true);
            ui::SetActive(lockObj2, true);
            ui::SetActive(visitBu, false);
        } else {
            ui::SetActive(dayCheck2, false);
            if (window.open) {
                ui::SetActive(visitBu, true);
                ui::SetActive(lockObj2, false);
            }
        }
    }
}

// ---- A visit -------------------------------------------------------------------------------

void DormitoryManager::VisitBu() {
    if (visit_) {
        // a visit still unconfirmed: its own write again
        if (keys::VisitDoubleCheck.Get() != 0) return;
        // The failed send released the lock, so it is taken again before the same write goes out.
        keys::VisitDoubleCheck.Set(1);
        ui::SetActive(visitBu, false);
        SendVisit();
        return;
    }
    // This also holds after a success, when visit_ is already cleared but the fade still runs.
    if (keys::VisitDoubleCheck.Get() != 0) return;
    // the shown press is the gate: a stale re-run after a paid visit pays nothing
    if (visitBu && !visitBu->ActiveSelf()) return;
    if (!hasContent_ || !backend::HasCurrent()) return;
    const std::string contentKey = keys::ContentIndate.Get();
    const std::string resourceKey = keys::ResourceIndate.Get();
    if (contentKey.empty() || resourceKey.empty()) {
        engine::Log("dormitory: no row keys, no visit");
        return;
    }
    const auto now = charge::ServerNow();
    if (!now) {
        engine::Log("dormitory: no server time, no visit");
        return;
    }
    // The checks that can turn the visit down lie above, so the button is not hidden and the lock
    // not taken without a visit to send.
    ui::SetActive(visitBu, false);
    keys::VisitDoubleCheck.Set(1);
    PlayVoice();

    Visit v;
    v.time = culture::FormatStamp(*now);
    v.night = produce::DormitoryWindowAt(ChartOf("ContentTime"), now->hour).night;
    // These totals serve the log and the local mirrors; the write adds and does not depend on
    // them. With 7 visits and 40 story keys read, they become 8 and 45.
    v.count = int(backend::IntOf(contentBro_, "DormitoryTotalCount")) + 1;
    v.storyKey = backend::IntOf(contentBro_, "StoryKey") + 5;
    const char* check = v.night ? "DormitoryEndCheck" : "DormitoryStartCheck";
    keys::DormitoryTime.Set(v.time);
    Store().SetInt(check, 1);
    // Counts change by addition: other writes to the same row are kept.
    v.write = backend::Write::Transaction({
        WriteStep::Update("ContentInform", contentKey, Json{{"DormitoryTime", v.time}, {check, 1}}),
        WriteStep::Add("ContentInform", contentKey,
                       Json{{"DormitoryTotalCount", 1}, {"StoryKey", 5}}),
        WriteStep::Add("ResourceInform", resourceKey, Json{{"SandGlass", 12}}),
    });
    visit_ = std::move(v);
    SendVisit();
}

void DormitoryManager::SendVisit() {
    // The handler keeps its own copy, because visit_ may be gone by the time the reply arrives.
    const Visit v = *visit_;
    backend::Current().Send(Life(), v.write, [this, v](const backend::Reply& r) {
        if (!r.IsSuccess()) {
            // the re-run passes the lock; the press stays hidden until the windows are drawn
            keys::VisitDoubleCheck.Delete();
            Failed(r, "DormitoryVisitBu");
            return;
        }
        Failed(r, "DormitoryVisitBu");
        // Only a success for the visit still held is applied. The first one clears visit_, so a
        // repeated reply ends here and does not raise the sand glasses or open the popups again.
        if (!visit_ || visit_->write.operationId != v.write.operationId) return;
        visit_.reset();
        if (backend::HasCurrent())
            backend::Current().InsertLog(
                backend::NoOwner, "ContentInform",
                Json{{"Action", "Get"},
                     {"Target", "DormitoryTotalCount = " + std::to_string(v.count)},
                     {"Target2", "StoryKey = " + std::to_string(v.storyKey)}},
                [](const backend::Reply&) {});
        keys::DormitoryTotalCount.Set(v.count);
        keys::StoryKeyCount.Set(int(v.storyKey));
        fade_.Reset();
        fade_ = StartTask(VisitCor());
        VisitIniCheck();
        if (quests) quests->QuestUpdateSet("Daily_Mission_09");
        // The same 12 stands in the transaction and in the popup, as the 5 does for story keys;
        // each figure has to change in all its places together.
        keys::SandGlass.Set(keys::SandGlass.Get() + 12);
        Drop(item1PopObj);
        Drop(item2PopObj);
        item1PopObj = RewardPopup("SandGlass", "12", [this] { NextReward(); });
    });
}

void DormitoryManager::PlayVoice() {
    if (!speechRead_) {
        speechData_ = CSVReader::Read("TableList/DT_Dialogue_Interaction");
        speechRead_ = true;
    }
    std::vector<const CSVRow*> lines;
    for (const CSVRow& row : speechData_)
        if (row.Text("Dialogue_Type") == "PdDormitory" && row.Text("Action_Type") == "Button_1")
            lines.push_back(&row);
    if (lines.empty()) {
        engine::Log("dormitory: no voice line, the visit goes on silently");
        return;
    }
    const CSVRow& line = *lines[std::size_t(engine::Random().Range(0, int(lines.size())))];
    if (!auSource) return;
    auSource->Stop();
    auSource->clip = engine::LoadAudioClip(line.Text("Character_Voice"));
    auSource->loop = false;
    auSource->Play();
}

// Lasts about a second: frame times are summed up to 1 and taken from the first decoration's
// alpha, so an opaque image ends at about zero. The press lock is lifted after the loop, not at
// the reply.
engine::Task DormitoryManager::VisitCor() {
    co_await engine::NextFrame{};
    float t = 0;
    while (t < 1) {
        co_await engine::NextFrame{};
        const float dt = engine::Time().DeltaTime();
        t += dt;
        if (!decoImgList.empty() && decoImgList.front()) decoImgList.front()->color.a -= dt;
    }
    keys::VisitDoubleCheck.Delete();
}

// ---- Reward popups -------------------------------------------------------------------------

engine::SceneObject* DormitoryManager::RewardPopup(const std::string& rewardId,
                                                   const std::string& count,
                                                   std::function<void()> next) {
    if (effectSoundManager) effectSoundManager->SoundCheck("RewardPopUp");
    engine::SceneObject* popup = ui::MakePopup(itemPref, itemParent);
    // Without a popup the chain ends and next is not called; the reward itself is already written
    // by then.
    if (!popup) return nullptr;
    const CSVTable rewards = CSVReader::Read("TableList/DT_Reward_Resource");
    if (engine::SceneObject* grade = popup->Find("Grade"))
        if (engine::Image* image = grade->Get<engine::Image>()) image->sprite = itemGrade;
    // Texts go by position: 0 name, 1 count, 2 description. A reward missing from the table still
    // gets its count and a working button, so the next popup can be reached.
    if (const CSVRow* row = CSVReader::Find(rewards, "Reward_ID", rewardId)) {
        if (engine::SceneObject* icon = popup->Find("Icon"))
            if (engine::Image* image = icon->Get<engine::Image>())
                image->sprite = row->Text("Reward_Icon");
        ui::SetNthText(popup, 0, row->Text("Reward_Name_Text"));
        ui::SetNthText(popup, 2, row->Text("Reward_Desc_Text"));
    }
    ui::SetNthText(popup, 1, count);
    ui::AddNthButtonAction(popup, 0, std::move(next));
    return popup;
}

// Comes from the first popup's button or from BackStep. Both slots are cleared before the story
// key popup is made, so one popup is open at most.
void DormitoryManager::NextReward() {
    Drop(item1PopObj);
    Drop(item2PopObj);
    item2PopObj = RewardPopup("StoryKey", "5", [this] { ResultEnd(); });
}

void DormitoryManager::ResultEnd() { Drop(item2PopObj); }

// Back does what the open popup's button does, so from the first popup it takes two steps to close
// everything.
bool DormitoryManager::BackStep() {
    if (item1PopObj) {
        NextReward();
        return true;
    }
    if (item2PopObj) {
        ResultEnd();
        return true;
    }
    return false;
}

// Lifts the press lock even in mid-fade and undoes the fade's change to the image. visit_ is kept,
// so an unconfirmed write can still be sent again unchanged.
void DormitoryManager::ExitBu() {
    keys::VisitDoubleCheck.Delete();
    if (!decoImgList.empty() && decoImgList.front())
        decoImgList.front()->color = engine::Color::White();
}
