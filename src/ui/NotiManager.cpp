/*
 * Turns stored counters, tables and backend replies into dots and flags. Start requests the quest
 * rows; the reply is copied into local keys first and only then does NotiTotalCheck walk the
 * rules, so the quest checks read fresh values. Mail and quest writes answer later through
 * callbacks, which set their own dots or flags. Failed reads go to OnFailure, which waits or
 * stores the name of a step listed in RetrySteps. The five check booleans are shared state: the
 * rules set them, and the PdTabNoti dot is their OR.
 */
#include "ui/NotiManager.h"

#include <array>

#include "platform/culture.h"
#include "ui/RetryKeys.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

// whole-text integer of a table cell, a chart cell or a stored text
std::optional<int> IntOf(const std::string& text) { return CSVValue(text).TryInt(); }

// targets such as "Achieve_5": the integer from the ninth character on
std::optional<int> TailInt(const std::string& text) {
    // With eight characters or fewer there is nothing left to read, and substr would throw for a
    // text shorter than 8. "Achieve_5" has nine characters, so substr(8) is "5" and the result is
    // 5.
    if (text.size() <= 8) return std::nullopt;
    return IntOf(text.substr(8));
}

// the service's clock as local time, fetched synchronously; none when the call fails
std::optional<culture::DateTime> ServerNow() {
    const backend::Reply reply = backend::Current().GetServerTimeSync();
    if (!reply.IsSuccess()) return std::nullopt;
    return culture::ParseDate(backend::TextOf(reply.GetBody(), "utcTime"));
}

// The order is significant: index plus one is the number given to ChFavorLvCh, so
// "Achieve_FavorCheck_Peyra" at index 2 reads the level stored for "3".
const std::array<std::string, 5> kFavorQuests = {
    "Achieve_FavorCheck_Midra", "Achieve_FavorCheck_Tovel", "Achieve_FavorCheck_Peyra",
    "Achieve_FavorCheck_Osku", "Achieve_FavorCheck_Lavo"};

// the game day turns at 05:00: a stamp belongs to the calendar day of (stamp - 5 h)
culture::DateTime GameDay(const culture::DateTime& t) {
    // Subtracting first lets the date roll back by itself: 04:30 on the 1st becomes 23:30 on the
    // last day of the month before, while 05:00 stays on the 1st. Clearing the time then makes two
    // stamps of the same game day compare equal.
    culture::DateTime d = culture::AddDuration(t, -std::chrono::hours(5));
    d.hour = d.minute = d.second = d.millisecond = 0;
    return d;
}

}  // namespace

void NotiManager::Start() { QuestSetting(); }

void NotiManager::Show(const std::string& dot, bool on) {
    // Uses find, since operator[] would add a null entry for an unknown name.
    auto it = dots.find(dot);
    if (it != dots.end() && it->second != nullptr) it->second->SetActive(on);
}

std::vector<BadgeRetryStep> NotiManager::RetrySteps() {
    // The names equal the connect keys this class passes to OnFailure and Reconnect, so rename
    // them together. The lambdas hold a bare this: the list must not be run after the manager is
    // gone.
    return {{"QuestSetting", 3, [this] { QuestSetting(); }},
            {"QuestNotiCheck", 3, [this] { QuestNotiCheck(); }},
            {"MailCheck", 3, [this] { MailCheck(); }},
            {"MailCheck2", 3, [this] { MailCheck2(); }}};
}

void NotiManager::QuestSetting() {
    backend::Current().GetRows(Life(), "QuestList", 100, [this](const backend::Reply& reply) {
        if (reply.IsSuccess()) {
            QuestSettingManager(reply);
        } else {
            OnFailure(reply, "QuestSetting");
        }
    });
}

void NotiManager::QuestSettingManager(const backend::Reply& reply) {
    for (const backend::Json& row : reply.Rows()) {
        const std::string id = backend::TextOf(row, "QuestID");
        if (id.empty()) continue;
        keys::QuestCount(id).Set(int(backend::IntOf(row, "QuestCount")));
        keys::QuestComplete(id).Set(backend::TextOf(row, "QuestComplete"));
        keys::QuestRepeatCount(id).Set(int(backend::IntOf(row, "QuestRepeatCount")));
    }
    // Runs once all rows are stored, because the rules read those keys. A successful reply without
    // rows still refreshes the badges.
    NotiTotalCheck();
}

void NotiManager::NotiTotalCheck() {
    auto& store = ui::Store();
    if (notiData.empty()) notiData = CSVReader::Read("TableList/DT_ContentNoti");
    // the rules may re-read tables; walk a copy so a refill of notiData cannot bite
    const CSVTable rules = notiData;
    for (const auto& row : rules) {
        const std::string rule = row.Text("DetailNoti");
        if (rule == "GiftTicket") {
            if (keys::Gift_Ticket.Get() > 0) {
                keys::NotiStateGiftTicket.Set(1);
                Show("GiftBuNoti", true);
                Show("MainTabNoti", true);
            } else {
                keys::NotiStateGiftTicket.Delete();
                Show("GiftBuNoti", false);
            }
        } else if (rule == "MainOn" || rule == "DailyOn" || rule == "AchievementOn") {
            // Any of these three rules recomputes the main, daily and achievement results
            // together, since they share the single QuestNoti dot.
            QuestNotiCheck();
        } else if (rule == "CardUnlock") {
            CardUnlock();
        } else if (rule == "NewMail") {
            MailCheck();
        } else if (rule == "GiftOn") {
            // Unlike its neighbours, this rule reads its flag instead of deriving it from a count;
            // nothing in this class sets it.
            if (keys::NotiStateGiftOn.Get() == 1) {
                Show("GiftNoti", true);
                Show("MainTabNoti", true);
            }
        } else if (rule == "RoyaltyCount") {
            if (keys::CoinCountCheck.Get() > 0) {
                keys::NotiStateRoyaltyCount.Set(1);
                Show("CoinNoti", true);
            }
        } else if (rule == "StageCount") {
            if (keys::ActionPointCount.Get() > 0) {
                keys::NotiStateStageCount.Set(1);
                Show("ScheNoti", true);
            }
        } else if (rule == "TaskCount" || rule == "TrainingCount" || rule == "FandomCount" ||
                   rule == "TVCount") {
            bool on = false;
            const char* dot = nullptr;
            bool* check = nullptr;
            std::string flag;
            // The branches only pick the condition, dot, boolean and flag key; the shared lines
            // after them apply the choice. The last else can only be TVCount, because the outer
            // condition admits just these four rules. A fifth one needs a branch here as well.
            if (rule == "TaskCount") {
                on = keys::TaskCount.Get() > 0;
                dot = "TaskNoti", check = &taskCheck, flag = "NotiStateTaskCount";
            } else if (rule == "TrainingCount") {
                on = keys::TrainingCount.Get() > 0;
                dot = "TrainingNoti", check = &trainingCheck, flag = "NotiStateTrainingCount";
            } else if (rule == "FandomCount") {
                on = keys::VisitCount.Get() > 0;
                dot = "FandomNoti", check = &fandomCheck, flag = "NotiStateFandomCount";
            } else {
                // The counts are kept under the numbers 1 to 5, and one of them above zero is
                // enough.
                for (int n = 1; n <= 5; ++n) on = on || keys::SchApCh(std::to_string(n)).Get() > 0;
                dot = "TvNoti", check = &tvCheck, flag = "NotiStateTVCount";
            }
            Show(dot, on);
            *check = on;
            if (on) {
                store.SetInt(flag, 1);
            } else {
                store.DeleteKey(flag);
            }
        } else if (rule == "DormitoryOn") {
            DormitoryNotiSet();
        } else if (rule == "EventKeyCount") {
            StoryNotiSet();
        }
    }
    // Has to follow the loop, which sets the five booleans. DormitoryNotiSet fetches its time
    // synchronously, so its result is in by now too. A rule missing from the table leaves its
    // boolean at the previous value.
    Show("PdTabNoti", trainingCheck || tvCheck || fandomCheck || dormitoryCheck || taskCheck);
    // Inverted against the counts above: these dots show while the value is zero or less.
    const bool rankGift = keys::RankGiftCheck.Get() <= 0;
    Show("RankGiftNoti", rankGift);
    Show("RankGiftBuNoti", rankGift);
}

int NotiManager::OwnedCardsAtLevel(int level, int stopAt) {
    // Card IDs are stored under the indexes 0 to PcTotalCount - 1, and each ID leads to that
    // card's level. Counting ends at stopAt because callers only ask whether a target is met: ten
    // matching cards with stopAt 3 give 3. A stopAt of 0 gives 0, which still meets a target of 0.
    int progress = 0;
    const int total = keys::PcTotalCount.Get();
    for (int j = 0; j < total && progress < stopAt; ++j) {
        const std::string cardId = keys::PCID(std::to_string(j)).Get();
        if (keys::PCLv(cardId).Get() >= level) ++progress;
    }
    return progress;
}

void NotiManager::QuestNotiCheck() {
    bool mainFlag = false, dailyFlag = false, achieveFlag = false;
    // Cleared up front because the code below only sets these flags; a quest that no longer
    // qualifies would otherwise leave its flag behind.
    keys::NotiStateMainOn.Delete();
    keys::NotiStateDailyOn.Delete();
    keys::NotiStateAchievementOn.Delete();

    const std::string mainId = keys::MainQuestIDKey.Get();
    for (const auto& row : CSVReader::Read("TableList/DT_QuestList_Main")) {
        if (row.Text("QuestID") != mainId) continue;
        const auto unit = TailInt(row.Text("MaxCount"));
        if (!unit) {
            engine::Log("NotiManager: main quest " + mainId + " has no readable MaxCount");
            continue;
        }
        // The goal grows with the repeat count: "Achieve_5" at repeat count 3 asks for 15. At
        // repeat count 0 the goal is 0, which a progress of 0 already meets.
        const int target = keys::QuestRepeatCount(mainId).Get() * *unit;
        const std::string condition = row.Text("ConditionType");
        // The cell has two uses: for CardLevel it is the level a card must have, for PopCheck an
        // amount added on top of the target, so target 100 and cell 50 need a sum of 150.
        // Unreadable text counts as 0.
        const int conditionId = IntOf(row.Text("ConditionID_1")).value_or(0);
        bool reached = false;
        if (condition == "CardLevel") {
            reached = OwnedCardsAtLevel(conditionId, target) >= target;
        } else if (condition == "PopCheck") {
            int progress = 0;
            for (int n = 1; n <= 5; ++n)
                progress += keys::ChTotalUpPopularityCh(std::to_string(n)).Get();
            reached = progress >= target + conditionId;
        } else {
            reached = keys::QuestCount(mainId).Get() >= target;
        }
        if (reached) {
            mainFlag = true;
            keys::NotiStateMainOn.Set(1);
        }
    }

    keys::DailyQtNoti.Delete();
    keys::AchieQtNoti.Delete();
    if (questData.empty()) questData = CSVReader::Read("TableList/DT_QuestList");
    for (const auto& row : questData) {
        const std::string id = row.Text("QuestID");
        const std::string type = row.Text("QuestType");
        if (type != "Daily" && type != "Achievement") continue;
        const std::string state = keys::QuestComplete(id).Get();
        // "1" is a quest in progress and "0" one that can be claimed; rows in other states are
        // passed over.
        if (state != "0" && state != "1") continue;
        std::optional<int> target;
        // Daily goals are plain integers, while achievement goals carry the eight-character prefix
        // and scale with the repeat count: "Achieve_5" at repeat count 2 gives 10.
        if (type == "Daily") {
            target = IntOf(row.Text("MaxCount"));
        } else if (auto unit = TailInt(row.Text("MaxCount"))) {
            target = keys::QuestRepeatCount(id).Get() * *unit;
        }
        if (!target) {
            engine::Log("NotiManager: quest " + id + " has no readable MaxCount");
            continue;
        }
        // Stored before the state is examined, so quests already claimable get their goal written
        // too.
        keys::QuestMaxCount(id).Set(*target);
        if (state == "0") {
            if (type == "Daily" && !dailyFlag) {
                dailyFlag = true;
                keys::NotiStateDailyOn.Set(1);
            } else if (type == "Achievement" && !achieveFlag) {
                achieveFlag = true;
                keys::NotiStateAchievementOn.Set(1);
            }
            // Already claimable, so its progress is not counted and no write is sent.
            continue;
        }
        int progress = 0;
        if (type == "Daily") {
            progress = keys::QuestCount(id).Get();
        } else if (row.Text("ConditionType") == "CardLevel") {
            progress = OwnedCardsAtLevel(IntOf(row.Text("ConditionID_1")).value_or(0), *target);
        } else {
            progress = keys::QuestCount(id).Get();
            // For the five listed IDs a stored level text replaces the quest counter; unreadable
            // text counts as 0.
            for (std::size_t m = 0; m < kFavorQuests.size(); ++m) {
                if (id == kFavorQuests[m]) {
                    progress = IntOf(keys::ChFavorLvCh(std::to_string(m + 1)).Get()).value_or(0);
                }
            }
        }
        if (progress >= *target) {
            if (type == "Daily") {
                dailyFlag = true;
            } else {
                achieveFlag = true;
            }
            // The dot follows the local progress at once, while the stored state turns to "0" only
            // when the backend confirms the write.
            QuestUpdate(id);
            keys::NotiStateAchievementOn.Set(1);
        }
    }
    Show("QuestNoti", mainFlag || dailyFlag || achieveFlag);
}

void NotiManager::QuestUpdate(std::string questId) {
    // Only a row still in progress becomes claimable: a marking that lands after a claim must not
    // make the claimed row claimable again.
    backend::WriteStep step = backend::WriteStep::Update(
        "QuestList", keys::QuestIndate(questId).Get(), {{"QuestComplete", 0}});
    step.IfEqual("QuestComplete", 1);
    // The callback keeps its own copy of questId, because the caller's loop variable may be gone
    // when the reply arrives.
    backend::Current().Send(Life(), backend::Write::Transaction({step}),
                            [this, questId](const backend::Reply& reply) {
                                if (reply.IsSuccess()) {
                                    backend::Json log = {{"Action", "Get"},
                                                         {"questID", questId},
                                                         {"Target", "QuestComplete"},
                                                         {"Count", 0}};
                                    // The result of the log entry is ignored, and the keys below
                                    // are set without waiting for it.
                                    backend::Current().InsertLog(backend::NoOwner, "QuestList", log,
                                                                 [](const backend::Reply&) {});
                                    // From here on QuestNotiCheck takes the claimable branch for
                                    // this quest and sends no further write.
                                    keys::QuestComplete(questId).Set("0");
                                    keys::NotiStateAchievementOn.Set(1);
                                } else if (!reply.Is(backend::ReplyKind::Refused)) {
                                    // A refused write is dropped. Other failures are filed under
                                    // QuestNotiCheck, whose rerun finds the quest again because
                                    // its local state is still "1".
                                    OnFailure(reply, "QuestNotiCheck");
                                }
                            });
}

void NotiManager::MailCheck() {
    backend::Current().GetRows(Life(), "PostInform", 100, [this](const backend::Reply& reply) {
        if (reply.IsSuccess()) {
            if (!reply.Rows().empty()) {
                keys::NotiStateNewMail.Set(1);
                Show("MailBoxNoti", true);
                Show("MainTabNoti", true);
            } else {
                Show("MailBoxNoti", false);
                // An empty PostInform does not settle the matter: the dot goes off for now, and
                // the post list decides whether it comes back. When PostInform has rows, the
                // second request is not made.
                MailCheck2();
            }
        } else {
            OnFailure(reply, "MailCheck");
        }
    });
}

void NotiManager::MailCheck2() {
    backend::Current().GetPostList(Life(), [this](const backend::Reply& reply) {
        if (reply.IsSuccess()) {
            retry::ResetConnectCount();
            // A success clears the delay counter, so a later series of 500 replies gets its full
            // number of tries again.
            keys::MailCheck2Delay.Delete();
            const backend::Json& body = reply.GetBody();
            auto count = [&body](const char* list) -> std::size_t {
                // A list that is absent or not an array counts as empty, so size is taken only
                // from a real array.
                return body.contains(list) && body[list].is_array() ? body[list].size() : 0;
            };
            if (count("fromAdmin") == 0 && count("fromUser") == 0) {
                Show("MailBoxNoti", false);
            } else {
                keys::NotiStateNewMail.Set(1);
                Show("MailBoxNoti", true);
                Show("MainTabNoti", true);
            }
        } else if (reply.GetStatusCode() == "500") {
            // Status 500 gets its own short retry loop before the general reconnect is used.
            DelySet();
        } else {
            OnFailure(reply, "MailCheck2");
        }
    });
}

void NotiManager::DelySet() { RunTask(DelayCor()); }

engine::Task NotiManager::DelayCor() {
    co_await engine::WaitSeconds(1.0f);
    // Allows three delayed tries: counts 0, 1 and 2 are raised by one and ask again after the
    // one-second wait, and a count of 3 hands over to Reconnect. The count lives in a stored key
    // because each try runs in a new task.
    const int tries = keys::MailCheck2Delay.Get();
    if (tries < 3) {
        keys::MailCheck2Delay.Set(tries + 1);
        MailCheck2();
    } else {
        Reconnect("MailCheck2");
    }
}

void NotiManager::OnFailure(const backend::Reply& reply, const char* connectKey) {
    if (reply.Is(backend::ReplyKind::Busy)) {
        netReconnectManager.DelaySet();
    } else {
        Reconnect(connectKey);
    }
}

void NotiManager::Reconnect(const char* connectKey) {
    // The key is stored first, so it already names the step to repeat when the reconnect hook
    // runs.
    retry::SetConnectKey(connectKey);
    netReconnectManager.ReconnectSet3();
}

void NotiManager::CardUnlock() {
    std::array<int, 6> materials{};
    for (int a = 0; a < 6; ++a) materials[a] = keys::Item_Album0(std::to_string(a + 1)).Get();
    bool waits = false;
    for (const auto& row : CSVReader::Read("TableList/DT_PhotoCard")) {
        const std::string album = row.Text("Album_Name");
        const std::string id = row.Text("PhotoCard_ID");
        // Index a belongs to album a + 1, so "Album03" gives slot 2 and reads materials[2]. A name
        // outside Album01 to Album06 keeps slot -1, and that card's mark is deleted below.
        int slot = -1;
        for (int a = 0; a < 6; ++a) {
            if (album == "Album0" + std::to_string(a + 1)) slot = a;
        }
        // Ten materials are the minimum: 10 passes, 9 does not. A card is marked only while its
        // stored level is not above 0; in the other cases an older mark is removed, so marks never
        // outlive their reason.
        if (slot >= 0 && materials[slot] > 9) {
            if (keys::PCLv(id).Get() > 0) {
                keys::PhotoNoti(id).Delete();
            } else {
                keys::PhotoNoti(id).Set(1);
                waits = true;
            }
        } else {
            keys::PhotoNoti(id).Delete();
        }
    }
    Show("AlbumTabNoti", waits);
}

void NotiManager::DormitoryNotiSet() {
    auto& store = ui::Store();
    // Game day, window and hour all depend on this time, so a failure returns before a key, the
    // dot or dormitoryCheck is touched.
    const std::optional<culture::DateTime> now = ServerNow();
    if (!now) {
        engine::Log("NotiManager: no server time, dormitory badge left as it was");
        return;
    }
    // a visit on an earlier game day no longer counts; only the game day matters, so the
    // last visit on the 31st is stale on the 1st
    if (auto last = culture::ParseDate(keys::DormitoryTime.Get())) {
        // A visit at 04:59 and a check at 05:00 on the same date fall on different game days, so
        // both visit marks go. A stamp that cannot be parsed leaves the marks alone.
        if (GameDay(*last) < GameDay(*now)) {
            keys::DormitoryStartCheck.Delete();
            keys::DormitoryEndCheck.Delete();
        }
    }
    const int hour = now->hour;
    // Hours 14 to 23 use the night key and window, hours 0 to 13 the day ones.
    const bool night = hour > 13;
    const std::string visitKey = night ? "DormitoryEndCheck" : "DormitoryStartCheck";
    const std::string window = night ? "PdDormitory_Night" : "PdDormitory_Day";
    bool on = false;
    if (store.GetInt(visitKey) != 1) {
        const backend::Chart* chart = backend::Current().GetChart("ContentTime");
        // A missing chart acts like an empty one, so the badge goes off. The conditional makes a
        // temporary copy of the rows, which the range-for keeps alive for the whole loop.
        for (const backend::ChartRow& row :
             chart ? chart->rows : std::vector<backend::ChartRow>{}) {
            if (row.Get("ContentType") != window) continue;
            const auto s = IntOf(row.Get("Start_Time"));
            const auto e = IntOf(row.Get("End_Time"));
            // The start hour is included and the end hour is not: 18 and 20 cover hours 18 and 19.
            // An unreadable cell gives false, and the first row of this window type decides.
            on = s && e && *s <= hour && hour < *e;
            break;
        }
    }
    if (on) {
        keys::NotiStateDormitoryOn.Set(1);
    } else {
        keys::NotiStateDormitoryOn.Delete();
    }
    Show("DormitoryNoti", on);
    dormitoryCheck = on;
}

void NotiManager::StoryNotiSet() {
    // Five keys are the threshold: 4 hides both dots, 5 shows them. It depends on no other check,
    // so OptionManager can call it alone after a key notice.
    const bool on = keys::StoryKeyCount.Get() >= 5;
    Show("StoryTabNoti", on);
    Show("EventStoryNoti", on);
}
