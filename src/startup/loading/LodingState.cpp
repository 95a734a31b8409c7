/*
 * Runs the loading as a chain of asynchronous steps, where each good reply is checked, mirrored
 * into the local store and followed by the next read. Read sends a table's reply to its handler,
 * and Fail hands a bad one to the retry manager under the step's key, so the chain resumes at that
 * step and not at the start. Hooks run after a step's store writes; for the member totals, the
 * quest reset and the rank points they also decide when the chain goes on. The user's costume
 * writes are the exception to the order: they wait a frame, and the character step forces them if
 * they are still pending.
 */
#include "startup/loading/LodingState.h"

#include <algorithm>
#include <cmath>

#include "game/SharedKeys.h"
#include "startup/loading/LoadingKeys.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/CSVReader.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

// Static, so the name outlives the LodingState that set it and is still there after the scene
// change.
std::string LodingState::nextScene;

namespace {

// Text length in UTF-16 units, as the nickname rule counts it.
std::size_t Utf16Length(const std::string& utf8) {
    // Only lead bytes are examined, and the length they announce is skipped. A three-byte Hangul
    // syllable counts 1, a four-byte emoji counts 2 because UTF-16 needs a surrogate pair for it.
    // A stray continuation byte counts 1 and moves on by one byte, so the loop always advances; a
    // sequence cut off at the end just ends it.
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        std::size_t len = c < 0x80           ? 1
                          : (c >> 5) == 0x6  ? 2
                          : (c >> 4) == 0xE  ? 3
                          : (c >> 3) == 0x1E ? 4
                                             : 1;
        units += len == 4 ? 2 : 1;
        i += len;
    }
    return units;
}

MirrorStamps StampsOf(const culture::DateTime& now) {
    // 05:00 of the service's day keeps the morning designator whenever the stamp is made.
    culture::DateTime today0500 = now;
    // With now at 14:37:20 this becomes 05:00:00.000 of the same date; now itself stays unchanged
    // for the stamp of the next day.
    today0500.hour = 5;
    today0500.minute = today0500.second = today0500.millisecond = 0;
    culture::DateTime tomorrow = culture::AddDuration(now, std::chrono::hours(24));
    // Both stamps capture their time by value, since they are called by the mirror after this
    // function has returned.
    return {
        [today0500] { return std::optional<std::string>(culture::FormatResetStamp(today0500)); },
        [tomorrow] { return std::optional<std::string>(culture::FormatDay0500(tomorrow)); }};
}

// An empty result means the body could not be read, with the reason in error. Handlers must test
// it before they dereference the rows.
std::optional<std::vector<ReplyRow>> RowsOf(const backend::Reply& reply, std::string* error) {
    return loading::ParseReplyRows(reply.GetBody(), error);
}

}  // namespace

namespace loading {
// The order of the list matters: when a key appears twice the later entry wins, so a delete
// followed by a set leaves the new value.
void ApplyStoreWrites(const StoreWrites& writes) {
    auto& store = engine::Store();
    for (const auto& w : writes) {
        switch (w.kind) {
            case StoreWrite::Kind::Int:
                store.SetInt(w.key, w.i);
                break;
            case StoreWrite::Kind::Float:
                store.SetFloat(w.key, w.f);
                break;
            case StoreWrite::Kind::Text:
                store.SetText(w.key, w.text);
                break;
            case StoreWrite::Kind::Delete:
                store.DeleteKey(w.key);
                break;
        }
    }
}

std::optional<culture::DateTime> ServerTimeOf(const backend::Reply& reply) {
    if (!reply.IsSuccess()) return std::nullopt;
    return culture::ParseDate(backend::TextOf(reply.GetBody(), "utcTime"));
}

// The two row dates are taken from the store as it stands at the call, so whatever writes them has
// to run first. The rows come by value and are moved on; a caller that still needs its own passes
// a copy.
resets::DailyResetInput StoredDailyResetInput(std::vector<ReplyRow> questRows,
                                              const culture::DateTime& now) {
    resets::DailyResetInput in;
    in.questRows = std::move(questRows);
    in.dailyQuestIds = resets::DailyQuestIds(backend::Current().GetChart("MissionQuestInform"));
    in.playUserIndate = keys::PlayUserIndate.Get();
    in.contentIndate = keys::ContentIndate.Get();
    in.now = now;
    return in;
}
}  // namespace loading

void LodingState::LoadScene(const std::string& sceneName) {
    nextScene = sceneName;
    engine::LoadScene(sceneName);
}

void LodingState::Start() {
    if (progressBar) progressBar->fillAmount = 0.0f;
    if (progressTx) progressTx->text = "0%";
    keys::GiftSelCheck.Delete();
    keys::DiffTypeCheck.Delete();
    nextScene = "Scene_Main";
    ChartInitialize();
}

// These names must match the keys given to Read and Fail letter for letter, because a failed step
// is found again only by its key. The lambdas capture this, so they may only run while this object
// lives.
void LodingState::RegisterRetrySteps(NetworkReconnectManager& retry) {
    retry.Register("ChartInitialize", 1, [this] { ChartInitialize(); });
    retry.Register("LodingCostumeCor", 1, [this] { CostumeCor(); });
    retry.Register("LodingProducerCor", 1, [this] { ProducerCor(); });
    retry.Register("LodingResourceCor", 1, [this] { ResourceCor(); });
    retry.Register("LodingContentCor", 1, [this] { ContentCor(); });
    retry.Register("LodingUserCostumeCor", 1, [this] { UserCostumeCor(); });
    retry.Register("LodingPhotoCardCor", 1, [this] { PhotoCardCor(); });
    retry.Register("LodingCharacterCor", 1, [this] { CharacterCor(); });
    // A daily reset that failed is re-sent as it was before the list is read again.
    retry.Register("LodingQuestCor", 1, {}, [this](const RetryArgs& a) {
        if (const backend::Write* w = a.HeldWrite(); w && hooks_) {
            hooks_->ResendQuestReset(*w, [this] { QuestCor(); });
        } else {
            QuestCor();
        }
    });
    retry.Register("LodingCharacterRankCor", 1, [this] { CharacterRankCor(); });
    // The totals and the rank points: the write that failed, as it was; without one (none was
    // held) the rows are read and the totals made again from them.
    retry.Register("LodingCharacterTotals", 1, {}, [this](const RetryArgs& a) {
        if (const backend::Write* w = a.HeldWrite(); w && hooks_)
            hooks_->ResendHeld("LodingCharacterTotals", *w, [this] { QuestCor(); });
        else
            CharacterCor();
    });
    // A held write continues with what would have followed its success: the quest list after the
    // totals, the home scene after the rank points. Swapping the two would skip or repeat steps.
    retry.Register("LodingCharacterRankSet", 1, {}, [this](const RetryArgs& a) {
        if (const backend::Write* w = a.HeldWrite(); w && hooks_)
            hooks_->ResendHeld("LodingCharacterRankSet", *w, [this] { EnterHome(); });
        else
            CharacterRankCor();
    });
    retry.Register("LodingCollCor", 1, [this] { CollCor(); });
    retry.Register("PremiumPostSet", 1, {{keys::UtcTime.Name(), RetryArgType::Date}},
                   [this](const RetryArgs& a) {
                       auto when = a.Date(0);
                       // The time arrives as a stored argument and may not parse. The step then
                       // ends with a log line, and no hook sees a made-up date.
                       if (!when) {
                           engine::Log("loading: unreadable UtcTime for PremiumPostSet");
                           return;
                       }
                       PremiumPostSet(*when, a.HeldWrite());
                   });
    retry.Register("PremiumAcquireCheck", 1, {{keys::DayKey.Name(), RetryArgType::Text}},
                   [this](const RetryArgs& a) { PremiumAcquireCheck(a.Text(0), a.HeldWrite()); });
}

void LodingState::SetHooks(std::unique_ptr<LoadingHooks> hooks) { hooks_ = std::move(hooks); }

// Members count from 1 while the array counts from 0: member 3 reads index 2. Numbers outside 1 to
// 5, such as 0 or 6, give 0.
int LodingState::ChPopular(int member) const {
    return member >= 1 && member <= 5 ? chPopular_[member - 1] : 0;
}

std::optional<culture::DateTime> LodingState::ServerNow() {
    return loading::ServerTimeOf(backend::Current().GetServerTimeSync());
}

// The key is stored before ReconnectSet is called, so that it already names this step when the
// manager takes over.
void LodingState::Fail(const std::string& retryKey, const std::string& why) {
    engine::Log("loading: ", retryKey, " failed: ", why);
    retry::SetConnectKey(retryKey);
    if (netReconnectManager) netReconnectManager->ReconnectSet();
}

// Sends one table read and sorts its reply three ways: success goes to the handler, busy to
// DelaySet, and anything else to Fail. A limit of 0 picks the overload without a limit.
void LodingState::Read(const char* table, int limit, const char* retryKey, Handler handler) {
    // Copied into a string that the callback owns, because the reply comes after this function has
    // returned.
    std::string key = retryKey;
    auto cb = [this, key, handler](const backend::Reply& reply) {
        if (reply.IsSuccess()) {
            (this->*handler)(reply);
            return;
        }
        // Tested ahead of Fail, so a busy service leaves the stored retry key as it was.
        if (reply.Is(backend::ReplyKind::Busy)) {
            if (netReconnectManager) netReconnectManager->DelaySet();
            return;
        }
        Fail(key, reply.Describe());
    };
    if (limit > 0)
        backend::Current().GetRows(Life(), table, limit, cb);
    else
        backend::Current().GetRows(Life(), table, cb);
}

void LodingState::NewProgress(float target) {
    // The old task's handle is reset before a new one starts; two tasks with different targets
    // would pull the bar back and forth.
    progressCor_.Reset();
    progressCor_ = StartTask(ProgressSet(target));
    progressRunning_ = true;
}

engine::Task LodingState::ProgressSet(float nextValue) {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    // Seconds since the movement began, used below as the weight of each step and capped at 1.
    float t = 0.0f;
    while (true) {
        t += static_cast<float>(engine::Time().DeltaTime());
        if (progressBar) {
            float fill = progressBar->fillAmount;
            // Moves by the fraction t of the gap that is left. From 0.10 towards 0.20, t = 0.25
            // gives 0.125 and then t = 0.5 gives 0.1625; from t = 1 on the fill sits on the
            // target. The loop has no exit of its own and keeps writing the same value after that.
            fill = fill + (nextValue - fill) * std::min(t, 1.0f);
            progressBar->fillAmount = fill;
            // The whole percentage, the fraction dropped.
            if (progressTx)
                progressTx->text = std::to_string(static_cast<int>(fill * 100.0f)) + "%";
        }
        co_await engine::NextFrame();
    }
}

// ---- The chain ------------------------------------------------------------------------------

void LodingState::ChartInitialize() {
    // Set before the request, unlike the later steps, which move the bar only once their reply has
    // proved good.
    NewProgress(0.1f);
    backend::Current().LoadAllCharts(Life(), [this](const backend::Reply& reply) {
        if (reply.IsSuccess()) {
            retry::ResetConnectCount();
            // Keys that depend on the charts are settled before the first player table is read, as
            // later steps work on the same store.
            InitializeInform();
            CostumeCor();
            return;
        }
        if (reply.Is(backend::ReplyKind::Busy)) {
            if (netReconnectManager) netReconnectManager->DelaySet();
            return;
        }
        Fail("ChartInitialize", reply.Describe());
    });
}

// Nothing here stops the loading: a chart that is absent is skipped, and a grade chart that cannot
// be mirrored is logged and leaves the store's grade keys unwritten.
void LodingState::InitializeInform() {
    auto& client = backend::Current();
    if (const backend::Chart* grades = client.GetChart("PhotoCardGradeInform")) {
        std::vector<ChartRow> rows;
        for (const auto& r : grades->rows) rows.emplace_back(r.cells.begin(), r.cells.end());
        MirrorResult m = loading::MirrorPhotoCardGradeChart(rows);
        if (m.ok)
            loading::ApplyStoreWrites(m.writes);
        else
            engine::Log("loading: ", m.error);
    }
    // Clears the key of each card in the chart, so no value from an earlier run remains for a card
    // that the later steps do not write.
    if (const backend::Chart* cards = client.GetChart("PhotoCardInform"))
        for (const auto& r : cards->rows)
            if (r.Has("PhotoCard_ID")) keys::PCLv(r.Get("PhotoCard_ID")).Delete();
    if (hooks_) hooks_->InitializeInform();
}

void LodingState::CostumeCor() {
    Read("CostumeInform", 0, "LodingCostumeCor", &LodingState::CostumeSetting);
}
void LodingState::ProducerCor() {
    Read("ProducerInform", 0, "LodingProducerCor", &LodingState::ProducerSetting);
}
void LodingState::ResourceCor() {
    Read("ResourceInform", 0, "LodingResourceCor", &LodingState::ResourceSetting);
}
void LodingState::ContentCor() {
    Read("ContentInform", 0, "LodingContentCor", &LodingState::ContentSetting);
}
// The three list tables (costumes, photo cards, quests) are read with a limit of 100; the other
// six pass 0.
void LodingState::UserCostumeCor() {
    Read("UserCostumeList", 100, "LodingUserCostumeCor", &LodingState::UserCostumeSetting);
}
void LodingState::PhotoCardCor() {
    Read("PhotoCardInform", 100, "LodingPhotoCardCor", &LodingState::PhotoCardSetting);
}
void LodingState::CharacterCor() {
    Read("character", 0, "LodingCharacterCor", &LodingState::CharacterSetting);
}
void LodingState::QuestCor() {
    Read("QuestList", 100, "LodingQuestCor", &LodingState::QuestListSetting);
}
void LodingState::CharacterRankCor() {
    Read("CharacterRankInform", 0, "LodingCharacterRankCor", &LodingState::CharacterRankSetting);
}

// Every handler reads its whole reply before it touches the store or the bar: a bad reply takes
// the retry road with nothing written and the bar on its last target.

void LodingState::CostumeSetting(const backend::Reply& reply) {
    std::string error;
    auto rows = RowsOf(reply, &error);
    // A parse error is turned into a failed mirror result, so one test below covers both. The
    // mirror only collects writes; the store changes at ApplyStoreWrites.
    MirrorResult m = rows ? loading::MirrorCostumeInform(*rows) : MirrorResult::Fail(error);
    if (!m.ok) return Fail("LodingCostumeCor", m.error);
    NewProgress(0.2f);
    loading::ApplyStoreWrites(m.writes);
    ProducerCor();
}

void LodingState::ProducerSetting(const backend::Reply& reply) {
    std::string error;
    auto rows = RowsOf(reply, &error);
    if (!rows) return Fail("LodingProducerCor", error);
    // Fetched before anything is written, as the stamps need it. The same value goes to the hook,
    // so both work from one moment even around midnight.
    auto now = ServerNow();
    if (!now) return Fail("LodingProducerCor", "no server time");
    MirrorResult m = loading::MirrorProducerInform(*rows, StampsOf(*now));
    if (!m.ok) return Fail("LodingProducerCor", m.error);
    NewProgress(0.3f);
    loading::ApplyStoreWrites(m.writes);
    // front() needs at least one row, so this line relies on the mirror having refused an empty
    // reply.
    if (hooks_) hooks_->Producer(rows->front(), *now);
    ResourceCor();
}

void LodingState::ResourceSetting(const backend::Reply& reply) {
    std::string error;
    auto rows = RowsOf(reply, &error);
    MirrorResult m = rows ? loading::MirrorResourceInform(*rows) : MirrorResult::Fail(error);
    if (!m.ok) return Fail("LodingResourceCor", m.error);
    NewProgress(0.4f);
    loading::ApplyStoreWrites(m.writes);
    if (hooks_) hooks_->Resource(rows->front());
    ContentCor();
}

void LodingState::ContentSetting(const backend::Reply& reply) {
    std::string error;
    auto rows = RowsOf(reply, &error);
    if (!rows) return Fail("LodingContentCor", error);
    // Asked for again and not kept from the producer step, because this step can also be started
    // alone by its retry key.
    auto now = ServerNow();
    if (!now) return Fail("LodingContentCor", "no server time");
    MirrorResult m = loading::MirrorContentInform(*rows, StampsOf(*now));
    if (!m.ok) return Fail("LodingContentCor", m.error);
    NewProgress(0.5f);
    loading::ApplyStoreWrites(m.writes);
    if (hooks_) hooks_->Content(rows->front(), *now);
    UserCostumeCor();
}

void LodingState::UserCostumeSetting(const backend::Reply& reply) {
    std::string error;
    auto rows = RowsOf(reply, &error);
    if (!rows) return Fail("LodingUserCostumeCor", error);
    // Checked now, written by the costume routine in the next frame.
    std::vector<resets::CostumeTableRow> table;
    CSVTable dt = CSVReader::Parse(ui::LoadTextAsset("TableList/DT_CharacterCostume"),
                                   {"CostumeID", "Costume_Grade", "Part", "Character_ID"});
    for (const auto& r : dt) {
        const std::string id = r.Text("CostumeID");
        const std::string grade = r.Text("Costume_Grade");
        // The grade goes in as a pointer that is null when the row lacks the column; the text
        // alone could not tell a missing cell from an empty one.
        table.push_back({id, r.Text("Part"),
                         loading::ChartNumber("TableList/DT_CharacterCostume", id, "Costume_Grade",
                                              r.Has("Costume_Grade") ? &grade : nullptr),
                         r.Text("Character_ID")});
    }
    MirrorResult m = loading::MirrorUserCostumeList(*rows, table);
    if (!m.ok) return Fail("LodingUserCostumeCor", m.error);
    NewProgress(0.6f);
    keys::CostumeTotalCount.Delete();
    // The moves must stay after the mirror call, which reads the rows. From here the writes and
    // rows belong to this object until FinishCostumeDel uses them.
    pendingCostume_ = std::move(m.writes);
    costumeRows_ = std::move(*rows);
    // The task waits a frame while the chain already asks for the photo cards, so that step must
    // not count on the costume keys being written.
    RunTask(CostumeDel());
    PhotoCardCor();
}

engine::Task LodingState::CostumeDel() {
    co_await engine::NextFrame();
    FinishCostumeDel();
}

void LodingState::FinishCostumeDel() {
    // Called from both the delayed task and the character step, whichever comes first. The first
    // call empties pendingCostume_ and the second returns here, so the writes and the hook happen
    // once per reply.
    if (!pendingCostume_) return;
    loading::ApplyStoreWrites(*pendingCostume_);
    pendingCostume_.reset();
    if (hooks_) hooks_->Costume(costumeRows_);
}

void LodingState::PhotoCardSetting(const backend::Reply& reply) {
    std::string error;
    auto rows = RowsOf(reply, &error);
    // The mirror also looks at integers already in the store, so its result depends on what
    // earlier steps have written.
    auto readInt = [](const std::string& key) { return engine::Store().GetInt(key); };
    // Works on a copy: a mirror that fails halfway leaves chPopular_ as it was, and the copy is
    // taken over only after the check.
    std::array<int, 5> points = chPopular_;
    MirrorResult m =
        rows ? loading::MirrorPhotoCardInform(*rows, readInt, &points) : MirrorResult::Fail(error);
    if (!m.ok) return Fail("LodingPhotoCardCor", m.error);
    NewProgress(0.7f);
    chPopular_ = points;
    loading::ApplyStoreWrites(m.writes);
    if (hooks_) hooks_->PhotoCard(*rows);
    CharacterCor();
}

void LodingState::CharacterSetting(const backend::Reply& reply) {
    std::string error;
    auto rows = RowsOf(reply, &error);
    MirrorResult m = rows ? loading::MirrorCharacter(*rows) : MirrorResult::Fail(error);
    if (!m.ok) return Fail("LodingCharacterCor", m.error);
    // The member totals read the costume routine's bonus: make sure it has run.
    FinishCostumeDel();
    NewProgress(0.8f);
    loading::ApplyStoreWrites(m.writes);
    // Without hooks the chain goes straight on. With them it goes on only when the hook calls the
    // function it is given, so a hook that drops it stops the loading here.
    if (!hooks_) return QuestCor();
    hooks_->Character(*rows, [this] { QuestCor(); });
}

void LodingState::QuestListSetting(const backend::Reply& reply) {
    std::string error;
    auto rows = RowsOf(reply, &error);
    MirrorResult m = rows ? loading::MirrorQuestList(*rows) : MirrorResult::Fail(error);
    if (!m.ok) return Fail("LodingQuestCor", m.error);
    if (hooks_) {
        // Only the reset needs the time, so it is not requested when there are no hooks.
        auto now = ServerNow();
        if (!now) return Fail("LodingQuestCor", "no server time");
        // A due daily reset writes first and reads the list again; the bar waits for that reply.
        if (hooks_->QuestReset(*rows, *now, [this] { QuestCor(); })) return;
    }
    // Reached only when no reset is running. Otherwise the writes collected above are dropped,
    // since they describe the list before the reset, and the fresh reply passes through this
    // handler from the top.
    NewProgress(0.9f);
    loading::ApplyStoreWrites(m.writes);
    CharacterRankCor();
}

void LodingState::CharacterRankSetting(const backend::Reply& reply) {
    std::string error;
    auto rows = RowsOf(reply, &error);
    MirrorResult m = rows ? loading::MirrorCharacterRank(*rows) : MirrorResult::Fail(error);
    if (!m.ok) return Fail("LodingCharacterRankCor", m.error);
    NewProgress(1.0f);
    loading::ApplyStoreWrites(m.writes);
    // The last table is in the store and the bar heads for full, but the scene changes only once
    // the rank points' write has landed.
    if (!hooks_) return EnterHome();
    hooks_->CharacterRank(*rows, [this] { EnterHome(); });
}

// A nickname "A" counts 1 unit and gets the prologue, "AB" counts 2 and does not. The story key is
// set before the scene change, so the next scene can find it; both cases enter the same scene.
void LodingState::EnterHome() {
    // Prologue for a first login or a player who has no nickname yet.
    if (keys::FirstLogin.Get() == 1 || Utf16Length(keys::UserNickName.Get()) < 2)
        keys::StoryKey.Set("Dialogue_P01_S000");
    LoadScene("Scene_Main");
}

// ---- Steps of the resets at loading ---------------------------------------------------------

void LodingState::PremiumPostSet(const culture::DateTime& utcTime, const backend::Write* held) {
    if (hooks_) hooks_->PremiumPostSet(utcTime, held);
}

void LodingState::PremiumAcquireCheck(const std::string& dayKey, const backend::Write* held) {
    if (hooks_) hooks_->PremiumAcquireCheck(dayKey, held);
}

void LodingState::CollCor() {
    if (hooks_) hooks_->CollCor();
}
