/*
 * Draws the schedule map from server rows, charts and local CSV tables, and writes the day's
 * concert reset. StagePointCheck starts the flow: its ContentInform reply goes to ContentSetting,
 * which resets due concerts, lets the charge counter catch up, sets the badges and ends in Show.
 * The card view runs apart from that: CardMove stores the chosen card in the shared keys, and the
 * two view managers redraw from those keys. Awake has to run first, since it makes the charge
 * counter the other paths dereference. Failed reads and resets go to the reconnect manager, which
 * calls back through the handlers given in RegisterRetries.
 */
#include "stages/AlbumActivityManager.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "game/SharedKeys.h"
#include "game/rooms/StoryServices.h"
#include "stages/AlbumStageManager.h"
#include "stages/AlbumStageStartManager.h"
#include "stages/Decoration.h"
#include "stages/ScheduleCameraEffect.h"
#include "stages/StageKeys.h"
#include "stages/StageRules.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/CSVReader.h"
#include "ui/ContentNumber.h"
#include "ui/OptionManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;

// Columns of the ContentInform row. Index i belongs to concert i + 1, the same offset
// keys::ConcertCount(i + 1) uses.
constexpr const char* kConcertCount[] = {"ConcertCount1", "ConcertCount2", "ConcertCount3"};
// where a failed reset keeps the counts it wrote, for its retry
const engine::IntKey* const kHeldCount[] = {&keys::maxCount1, &keys::maxCount2, &keys::maxCount3};

// A cell that does not read as an int counts as 0, so callers need no error path: such a
// PremiumMax adds nothing, and such an UnLock_Count is already met at stage count 0.
int ChartInt(const backend::ChartRow& row, std::string_view column) {
    return ui::ContentNumber<int>(row.Get(column)).value_or(0);
}

// A gauge size as the settlement reads it: held to 32 bits, 0 when it is no number.
double GaugeSize(const backend::ChartRow& row, const std::string& column) {
    // A size past the range is clamped and does not wrap: 3000000000 becomes 2147483647.
    const auto v = ui::ParseContentNumber(row.Get(column));
    return v ? ui::Saturated<std::int32_t>(*v) : 0;
}

}  // namespace

void AlbumActivityManager::Awake() {
    // Show, ContentSetting, ProduceTimeUpdate and ActionTimeCorStop use this pointer without a
    // null test, so none of them may run before Awake.
    actionCharge = &Object().Add<ChargeCount>();
    // The rule is dereferenced at once, so the charge rules must hold an entry named
    // "ActionPoint".
    actionCharge->Configure(*charge::FindChargeRule("ActionPoint"));
    // The map's +1 has its own retry row and audit row.
    actionCharge->plusOneRetryKey = "AlbumProduceTimeUpdate";
    actionCharge->plusOneAuditTarget = "actionPoint";
    actionCharge->onShow = [this] { Show(); };
    actionCharge->onResync = [this] { StagePointCheck(); };
    // The manager pointer is tested when the callback runs, not here, so it may be wired after
    // Awake.
    actionCharge->retry.reconnectSet3 = [this] {
        if (netReconnectManager) netReconnectManager->ReconnectSet3();
    };
    actionCharge->retry.delaySet = [this] {
        if (netReconnectManager) netReconnectManager->DelaySet();
    };
}

void AlbumActivityManager::RegisterRetries(NetworkReconnectManager& net) {
    // Name and number are the pair ReadFailed hands to retry::Fail; change them in both places
    // together.
    net.Register("StagePointCheck", 2, [this] { StagePointCheck(); });
    // The stored integer is not read here: the counter resends what it has pending itself. The
    // name equals the plusOneRetryKey set in Awake.
    net.Register("AlbumProduceTimeUpdate", 3, {{keys::maxCount.Name(), RetryArgType::Integer}},
                 [this](const RetryArgs&) { actionCharge->ResendPending(); });
    // The argument order is the contract with the handler: indexes 0 to 2 are the three counts and
    // 3 is the stamp. They are the same keys SendConcertReset fills when a write fails.
    net.Register(
        "AlbumConsertReset", 3,
        {{keys::maxCount1.Name(), RetryArgType::Integer},
         {keys::maxCount2.Name(), RetryArgType::Integer},
         {keys::maxCount3.Name(), RetryArgType::Integer},
         {keys::concertDiffTime.Name(), RetryArgType::Text}},
        [this](const RetryArgs& a) {
            // A held write is sent again as it was, with the counts and stamp beside it for the
            // reply handler. Without one, ConsertReset builds a new write from the stored values.
            if (const backend::Write* w = a.HeldWrite()) {
                SendConcertReset({{a.Integer(0), a.Integer(1), a.Integer(2)}, a.Text(3), *w});
                return;
            }
            ConsertReset(a.Integer(0), a.Integer(1), a.Integer(2), a.Text(3));
        });
}

// Returns true when the caller must stop. A success also clears the connect count, so earlier
// failures do not add up across good replies.
bool AlbumActivityManager::ReadFailed(const backend::Reply& r) {
    if (r.IsSuccess()) {
        retry::ResetConnectCount();
        return false;
    }
    // Either read failing queues the whole StagePointCheck, so a retry fetches both tables again.
    retry::Fail(netReconnectManager, r, "StagePointCheck", 2);
    return true;
}

void AlbumActivityManager::StagePointCheck() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ResourceInform", [this](const backend::Reply& r) {
        if (ReadFailed(r)) return;
        const Json& rows = r.Rows();
        // The last row supplies the sand glass; with no rows the text stays as it was.
        if (!rows.empty() && sandGlassTx)
            sandGlassTx->text = std::to_string(backend::IntOf(rows.back(), "SandGlass"));
    });
    // Sent without waiting for the first reply, so neither handler may rely on the other having
    // run.
    backend::Current().GetRows(Life(), "ContentInform", [this](const backend::Reply& r) {
        if (ReadFailed(r)) return;
        ContentSetting(r);
    });
}

// Turns one ContentInform reply into the map's state. The concert and charge parts need both a row
// and the server time; the shop, pass and label parts at the end run in every case.
void AlbumActivityManager::ContentSetting(const backend::Reply& reply) {
    int dailyMax[3] = {0, 0, 0}, premiumMax[3] = {0, 0, 0};
    if (const backend::Chart* chart =
            backend::HasCurrent() ? backend::Current().GetChart("ContentTime") : nullptr) {
        // Concert types are matched by name, "Concert1" to "Concert3", so the chart's row order
        // does not matter. A concert without a row keeps a maximum of 0.
        for (const backend::ChartRow& row : chart->rows)
            for (int i = 0; i < 3; ++i)
                if (row.Get("ContentType") == "Concert" + std::to_string(i + 1)) {
                    dailyMax[i] = ChartInt(row, "DailyMax");
                    premiumMax[i] = ChartInt(row, "PremiumMax");
                }
    }
    const bool premium = keys::PremiumActive.Get() == "Y";
    const Json& rows = reply.Rows();
    std::int64_t lastStageCount = 0;
    if (!rows.empty()) {
        const Json& row = rows[0];
        lastStageCount = backend::IntOf(row, "LastStageCount");
        const auto now = charge::ServerNow();
        if (now) {
            int max[3];
            // With DailyMax 3 and PremiumMax 2 a premium player gets 5 concerts, others 3.
            for (int i = 0; i < 3; ++i) max[i] = dailyMax[i] + (premium ? premiumMax[i] : 0);
            ui::SetActive(concertNoti, false);
            if (stages::ConcertResetDue(*now, backend::TextOf(row, "ConcertTime"))) {
                // A due reset makes the concerts available again, so the badge is lit without
                // waiting for the write's reply.
                ui::SetActive(concertNoti, true);
                ConsertReset(max[0], max[1], max[2], stages::ConcertResetStamp(*now));
            } else {
                ui::SetActive(concertNoti,
                              stages::ConcertBadgeShown(charge::TotalPopularity(),
                                                        backend::IntOf(row, kConcertCount[0]),
                                                        backend::IntOf(row, kConcertCount[1]),
                                                        backend::IntOf(row, kConcertCount[2])));
            }
            // Takes the count from the top bar and restarts the one countdown.
            actionCharge->CatchUp(row, *now);
        }
    } else {
        // With no row there is nothing to catch up from, so the countdown starts at the base given
        // by the charge parameters.
        actionCharge->Acquire();
        const ChargeParams p = actionCharge->Parameters();
        actionCharge->StartCountdown(p.base);
    }
    // Set before the closing Show call, which switches to the Off sprite while a countdown is
    // displayed. With a count of 0 and no countdown, this sprite is the one that stays.
    if (royaltyImg) royaltyImg->sprite = "MainMenu/TextBox_Royalty_On";
    PassBadge(lastStageCount);
    bool sale = false;
    // The unlock bound is inclusive and the lock bound exclusive: with 10 and 20 the sale shows
    // for stage counts 10 to 19. One matching row is enough.
    for (const CSVRow& row : CSVReader::Read("TableList/DT_ShopGroup"))
        if (row.Text("ShopType") == "Album" && row.Int("Unlock_Stage_Count") <= lastStageCount &&
            lastStageCount < row.Int("Lock_Stage_Count"))
            sale = true;
    ui::SetActive(saleObj, sale);
    Show();
}

// Lights the pass badge at the first reached stage row whose Pass_Count is at least the stored
// free pass value. Without a chart, or without a reached row, the badge keeps its state.
void AlbumActivityManager::PassBadge(std::int64_t lastStageCount) {
    const backend::Chart* chart =
        backend::HasCurrent() ? backend::Current().GetChart("ShopPassInform") : nullptr;
    if (!chart) return;
    const std::int64_t free = keys::PassGrowthFree.Get();
    for (const backend::ChartRow& row : chart->rows) {
        if (row.Get("UnLock_Condition") != "Stage") continue;
        // At a stage count of 12, a row asking for 10 is considered and one asking for 15 is
        // skipped.
        if (ChartInt(row, "UnLock_Count") > lastStageCount) continue;
        const bool shown = ChartInt(row, "Pass_Count") >= free;
        ui::SetActive(passNoti, shown);
        if (shown) break;
    }
}

// Builds the reset write; the local counts change only once the server has accepted it.
void AlbumActivityManager::ConsertReset(int maxCount1, int maxCount2, int maxCount3,
                                        std::string concertDiffTime) {
    // This key addresses the player's row in the update, so without it nothing is sent.
    const std::string key = keys::ContentIndate.Get();
    if (key.empty() || !backend::HasCurrent()) return;
    ConcertReset reset{{maxCount1, maxCount2, maxCount3}, std::move(concertDiffTime), {}};
    // Counts and stamp travel in one write, so a new stamp is not stored apart from its counts.
    // The stamp is read from reset because the parameter was moved into it above.
    reset.write = backend::Write::Update("ContentInform", key,
                                         Json{{kConcertCount[0], maxCount1},
                                              {kConcertCount[1], maxCount2},
                                              {kConcertCount[2], maxCount3},
                                              {"ConcertTime", reset.stamp}});
    SendConcertReset(std::move(reset));
}

// Shared by a new reset and a retried one. The handler keeps its own copy of reset, since the
// reply arrives after this call has returned.
void AlbumActivityManager::SendConcertReset(ConcertReset reset) {
    backend::Current().Send(Life(), reset.write, [this, reset](const backend::Reply& r) {
        if (r.IsSuccess()) {
            retry::ResetConnectCount();
            for (int i = 0; i < 3; ++i) keys::ConcertCount(i + 1).Set(reset.counts[i]);
            return;
        }
        // On failure the write is handed over, and the counts and stamp are put in the keys that
        // the registered "AlbumConsertReset" handler takes as arguments.
        retry::Fail(netReconnectManager, r, "AlbumConsertReset", 3, &reset.write, [&] {
            for (int i = 0; i < 3; ++i) kHeldCount[i]->Set(reset.counts[i]);
            keys::concertDiffTime.Set(reset.stamp);
        });
    });
}

void AlbumActivityManager::ProduceTimeUpdate(int maxCount) { actionCharge->PlusOne(maxCount); }

void AlbumActivityManager::ActionTimeCorStop() { actionCharge->StopCountdown(); }

void AlbumActivityManager::Stage1View() {
    if (albumStageManager) albumStageManager->Stage1View();
}

void AlbumActivityManager::StageStartReady() {
    if (albumStageManager && albumStageManager->startManager)
        albumStageManager->startManager->StageStartReady();
}

void AlbumActivityManager::CorStop() {
    if (cameraEffect) cameraEffect->CorStop();
}

// Redraws the labels, notice and frame from the charge counter. It is also the counter's onShow
// callback, so it should stay cheap and free of requests.
void AlbumActivityManager::Show() {
    const std::string shown = actionCharge->Label(false);
    // A colon is what tells a running countdown from a plain count: "4:59" counts as a timer,
    // "3/5" does not. A change to the label format must keep that difference.
    const bool counting = shown.find(':') != std::string::npos;
    if (actionCountTx) actionCountTx->text = ui::TrimCopy(actionCharge->Label(true));
    if (actionCountTx2) actionCountTx2->text = ui::TrimCopy(shown);
    if (counting) {
        ui::SetActive(actionNoti, false);
        if (royaltyImg) royaltyImg->sprite = "MainMenu/TextBox_Royalty_Off";
    } else if (actionCharge->count > 0) {
        ui::SetActive(actionNoti, true);
        if (royaltyImg) royaltyImg->sprite = "MainMenu/TextBox_Royalty_On";
    }
}

// Puts the stage map in front and refreshes the keys that StoryViewMove reads later. An unknown
// story id leaves StoryKey and StoryUnlockID at their former values.
void AlbumActivityManager::StoryViewManager() {
    ui::SetActive(storyGroup, false);
    ui::SetActive(stageGroup, true);
    // Kept in a local because the row pointer found below refers to the table.
    const CSVTable stories = CSVReader::Read("TableList/DT_Story");
    if (const CSVRow* row =
            CSVReader::Find(stories, "ID", std::to_string(keys::LastStoryID.Get()))) {
        keys::StoryKey.Set(row->Text("DialogueKey"));
        keys::StoryUnlockID.Set(row->Int("UnlockID"));
    }
    const CSVTable cards = CSVReader::Read("TableList/DT_PhotoCard");
    if (const CSVRow* row = CSVReader::Find(cards, "PhotoCard_ID", keys::LastStageCard.Get()))
        if (cardNameTx) cardNameTx->text = row->Text("Name_Text");
}

// Redraws the whole card for LastStageCard: slot icons from the server chart, then names, pictures
// and music from the local table. The two sources are scanned separately and meet only by card
// name and slot position.
void AlbumActivityManager::StageViewManager() {
    const std::string card = keys::LastStageCard.Get();
    const std::int64_t unlockId = keys::StageUnlockID.Get();
    struct Slot {
        std::int64_t unlock = 0;
        std::array<double, 5> gauge{};
    };
    std::vector<Slot> slots;
    bool anotherCardFollows = false;
    if (const backend::Chart* chart =
            backend::HasCurrent() ? backend::Current().GetChart("AlbumStageInform") : nullptr) {
        for (const backend::ChartRow& row : chart->rows) {
            if (row.Get("Stage_Card") == card) {
                Slot s;
                s.unlock = ChartInt(row, "Stage_Unlock");
                for (int k = 0; k < 5; ++k)
                    s.gauge[k] = GaugeSize(row, "MaxGauge_Point_" + std::to_string(k + 1));
                slots.push_back(s);
            } else if (slots.size() >= 4) {
                // After four rows of this card, a row of another card ends the scan; before that,
                // foreign rows are only passed over.
                anotherCardFollows = true;
                break;
            }
        }
    }
    if (anotherCardFollows) ui::SetActive(leftBu, card != "Album01_01_Midra");
    if (card == "Album01_01_Midra") ui::SetActive(leftBu, false);
    bool lastCleared = false;
    for (int i = 0; i < 4; ++i) {
        // A short card's missing slots show locked.
        const bool present = static_cast<std::size_t>(i) < slots.size();
        // The largest 64-bit value sorts as locked, so a missing slot does not reach the branch
        // below that reads slots[i].
        const std::int64_t u = present ? slots[i].unlock : std::numeric_limits<std::int64_t>::max();
        const char* lock = "Icon/Schedule/Icon_Schedule_StoryLock";
        const char* deco = "Icon/Schedule/Deco_Schedule_Stage_Off";
        // With unlock id 7 and slots at 5, 6, 7 and 8, the first two are cleared, the third is the
        // current stage and the fourth keeps the locked icons.
        if (u < unlockId) {
            lock = "Icon/Schedule/Icon_Schedule_Story";
            deco = "Icon/Schedule/Deco_Schedule_Stage_On";
        } else if (u == unlockId) {
            lock = "Icon/Schedule/Icon_Schedule_Story_Z";
            deco = "Icon/Schedule/Deco_Schedule_Stage_On";
            const auto g = stages::GaugeOf(slots[i].gauge, 0, 0, keys::StageState.Get());
            const std::int64_t total = static_cast<std::int64_t>(g.thresholds[4]);
            // Points still needed for the last threshold: a threshold of 500 with a state of 180
            // shows 320.
            if (pointTx) pointTx->text = std::to_string(total - keys::StageState.Get());
            for (engine::Image* img : gaugeImg)
                if (img) img->fillAmount = g.fill;
            // A stored count of 2 gives the first two pips the plus sprite and the other three the
            // minus sprite.
            const int lit = keys::StageStateCount.Get();
            for (int j = 0; j < 5; ++j)
                if (pipImg[j]) pipImg[j]->sprite = j < lit ? plusSprite : minusSprite;
        }
        if (lockImg[i]) lockImg[i]->sprite = lock;
        if (decoImg[i]) decoImg[i]->sprite = deco;
        if (i == 3) lastCleared = present && u < unlockId;
    }
    // The way to the next card opens only when the fourth slot exists and lies below the unlock
    // id.
    ui::SetActive(rightBu, lastCleared);

    const CSVTable table = CSVReader::Read("TableList/DT_AlbumStage");
    const CSVRow* display = nullptr;
    const CSVRow* first = nullptr;
    int taken = 0;
    const std::string lastStage = std::to_string(keys::LastStageID.Get());
    for (const CSVRow& row : table) {
        if (row.Text("Stage_Card") != card) {
            if (taken >= 4) break;
            continue;
        }
        // Fallback for the display row when the last stage belongs to a different card.
        if (!first) first = &row;
        if (taken < 4 && slotNameTx[taken]) slotNameTx[taken]->text = row.Text("Stage_Text");
        // Tested for each row of the card, so a row past the fourth has no name label but can
        // still supply the pictures and music.
        if (row.Text("Stage_ID") == lastStage) display = &row;
        ++taken;
    }
    if (!display) display = first;
    std::string prefab, music;
    if (display) {
        keys::PlayBgm.Set(display->Text("Stage_BGM_Resource"));
        if (stageNameTx) stageNameTx->text = display->Text("Stage_Text") + " 활동";
        if (backgroundImg) backgroundImg->sprite = display->Text("Background_Resource");
        if (portraitImg) portraitImg->sprite = display->Text("Portrait_Resource");
        prefab = display->Text("Prefab_Resource");
        music = display->Text("BGM_Resource");
    }
    // Called even with an empty path, because the former card's decoration has to go either way.
    PrefReSet(prefab);
    PlayMapMusic(music);
    if (albumStageManager) albumStageManager->ResetStageInform();
}

// Stops the current clip before looking up the new one, so an id without a table row leaves the
// map silent.
void AlbumActivityManager::PlayMapMusic(const std::string& musicId) {
    if (!bgmSource) return;
    if (bgmSource->clip) bgmSource->Stop();
    const CSVTable bgm = CSVReader::Read("TableList/DT_SoundBGM");
    const CSVRow* row = CSVReader::Find(bgm, "ID", musicId);
    if (!row) return;
    bgmSource->clip = engine::LoadAudioClip(row->Text("Skin_Texture"));
    bgmSource->loop = true;
    // Playback runs at a third of the stored value, and mute uses a tiny volume, not zero.
    bgmSource->volume =
        keys::BgmMute.Get() == "true" ? 0.001f / 3 : static_cast<float>(keys::BGMValue.Get() / 3);
    if (bgmSource->clip) bgmSource->Play();
}

// Replaces the decoration, so at most one exists at a time. AlbumStageManager calls it too, to
// preview a cleared stage and to restore the scene after its popup.
void AlbumActivityManager::PrefReSet(const std::string& prefPath) {
    PrefDel();
    if (!stageGroup || prefPath.empty()) return;
    albumPrefObj = stages::MakeDecoration(*stageGroup, prefPath);
}

void AlbumActivityManager::PrefDel() {
    if (albumPrefObj) albumPrefObj->Destroy();
    // Cleared so that a second call does not destroy the same object again.
    albumPrefObj = nullptr;
}

// Moves by table rows, counted from the first row of the current card in the current mode. If that
// card occupies rows 8 to 11, a step of 4 lands on row 12 and a step of -1 on row 7.
void AlbumActivityManager::CardMove(int step) {
    std::string mode = keys::ModeCheck.Get();
    // An unset mode is stored as "Normal", so later readers of the key see the same mode used
    // here.
    if (mode.empty()) {
        mode = "Normal";
        keys::ModeCheck.Set(mode);
    }
    const CSVTable table = CSVReader::Read("TableList/DT_AlbumStage");
    const std::string card = keys::LastStageCard.Get();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].Text("Stage_Difficulty") != mode || table[i].Text("Stage_Card") != card)
            continue;
        // Signed arithmetic lets row 0 with step -1 give -1, which the bounds test catches; an
        // unsigned index would wrap.
        const std::ptrdiff_t to = static_cast<std::ptrdiff_t>(i) + step;
        // No neighbouring card: nothing moves.
        if (to < 0 || to >= static_cast<std::ptrdiff_t>(table.size())) return;
        const CSVRow& next = table[static_cast<std::size_t>(to)];
        // Cards of another difficulty are not neighbours, even when their rows adjoin.
        if (next.Text("Stage_Difficulty") != mode) return;
        // Both keys must be set before the views are called, since those read the card from the
        // store.
        keys::LastStageCard.Set(next.Text("Stage_Card"));
        keys::LastScheduleID.Set(next.Int("Stage_ID"));
        StoryViewManager();
        StageViewManager();
        if (albumStageManager) albumStageManager->ResetStageInform();
        return;
    }
}

// Relies on a card having four consecutive rows: four rows past its first is the next card's
// first.
void AlbumActivityManager::RightBu() { CardMove(4); }

// One row before the card's first is the previous card's last stage, so LastScheduleID takes that
// stage's id.
void AlbumActivityManager::LeftBu() { CardMove(-1); }

// Advances the story and opens its view. Each check that can refuse comes before the first key is
// written, so a refusal changes nothing.
void AlbumActivityManager::StoryViewMove() {
    // Equality still refuses: with an unlock id of 12 the story opens from last stage 13.
    if (keys::StoryUnlockID.Get() >= keys::LastStageID.Get()) {
        if (optionManager) optionManager->HeadLineSet("System_MSS_9");
        return;
    }
    const CSVTable stories = CSVReader::Read("TableList/DT_Story");
    const std::string id = std::to_string(keys::LastStoryID.Get());
    // Starting at the table size lets the single test below cover an unknown id, the last row and
    // an empty table.
    std::size_t at = stories.size();
    for (std::size_t i = 0; i < stories.size(); ++i)
        if (stories[i].Text("ID") == id) {
            at = i;
            break;
        }
    // No next story: nothing to play and nothing written.
    if (at + 1 >= stories.size()) {
        if (optionManager) optionManager->HeadLineSet("System_MSS_9");
        return;
    }
    const int nextId = stories[at + 1].Int("ID");
    // The count comes from the current story's row, while the id saved with it is the next one's.
    const int count = stories[at].Int("Story_Count");
    keys::LastStoryID.Set(nextId);
    keys::StoryCount.Set(count);
    const std::string key = keys::ContentIndate.Get();
    // The local keys are already changed and the reply is ignored, so the view opens without
    // waiting for the server.
    if (!key.empty() && backend::HasCurrent())
        backend::Current().Update(Life(), "ContentInform", key,
                                  Json{{"LastStoryID", nextId}, {"StoryCount", count}},
                                  [](const backend::Reply&) {});
    keys::StoryTableKey.Set("TableList/DT_Dialogue");
    keys::SkipCheck.Set(1);
    keys::ReCallCheck.Set("Stage");
    ui::SetActive(stageGroup, false);
    ui::SetActive(storyGroup, true);
    // StoryKey was stored by StoryViewManager for the story current at that time; advancing
    // LastStoryID above does not alter it.
    if (storyServices) storyServices->DelaySet(keys::StoryKey.Get());
}

// Resumes the tutorial from the producer's saved step. An empty reply leaves ScTutoCheck set, so a
// later one can still resume it.
void AlbumActivityManager::StageInformSetting(const backend::Reply& producerRows) {
    const Json& rows = producerRows.Rows();
    if (rows.empty()) return;
    const std::int64_t step = backend::IntOf(rows.back(), "TutoStep");
    if (keys::ScTutoCheck.Get() != 1 || step > 7) return;
    // Deleted before the tutorial starts, so the next reply does not start it again.
    keys::ScTutoCheck.Delete();
    TutoManager(keys::LastStageCount.Get(), static_cast<int>(step));
}

// The table only decides whether a step exists for this group and stage count. The first match
// fires tutoSetting once, and no match does nothing.
void AlbumActivityManager::TutoManager(int stageCount, int tutoStep) {
    const std::string group = std::to_string(tutoStep);
    const std::string count = std::to_string(stageCount);
    for (const CSVRow& row : CSVReader::Read("TableList/DT_TutorialStep")) {
        // Compared as text, so a cell written "03" would not match step 3.
        if (row.Text("MainGroup") != group || row.Text("Tuto_Stage_Count") != count) continue;
        if (tutoSetting) tutoSetting();
        return;
    }
}
