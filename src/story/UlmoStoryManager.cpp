/*
 * Runs the daily note from the service row to the story view. UlmoNoteSet reads the row and
 * UlmoNotManager either shows the icon or first clears yesterday's mark and reads again. Pressing
 * the icon sends the count and opens the offer side by side, so the offer does not depend on the
 * reply. Offer leaves the dialogue key and title in the saved keys, and MiniStoryBu builds the
 * view from them. The three popup handles tell which step is on screen, and Update reads them for
 * the back key.
 */
#include "story/UlmoStoryManager.h"

#include "game/ChargeCount.h"
#include "game/SharedKeys.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "story/StoryKeys.h"
#include "story/StoryRules.h"
#include "ui/EffectSoundManager.h"
#include "ui/UiKit.h"

using backend::Json;

void UlmoStoryManager::RegisterRetries(NetworkReconnectManager& retry) {
    retry.Register("UlmoNoteSet", 3, [this] { UlmoNoteSet(); });
    retry.Register("UlmoNotePlay", 3, {}, [this](const RetryArgs& a) {
        // the note was counted or not by the write that failed: send exactly it again
        if (const backend::Write* w = a.HeldWrite()) {
            SendFound(*w);
            return;
        }
        engine::Log("UlmoStoryManager: no found note to send again");
    });
}

// Both the retry and the reply to the day's reset come back here, so the icon is always decided
// from a freshly read row.
void UlmoStoryManager::UlmoNoteSet() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ContentInform",
                               [this](const backend::Reply& r) { UlmoNotManager(r); });
}

void UlmoStoryManager::UlmoNotManager(const backend::Reply& reply) {
    // A failed read or an empty result ends the chain with no icon.
    if (!reply.IsSuccess() || reply.Rows().empty()) return;
    const Json& row = reply.Rows()[0];
    if (backend::IntOf(row, "UlmoNoteCheck") == 0) {
        if (backend::IntOf(row, "LastStageCount") >= 8) ShowIcon();
        return;
    }
    const std::optional<culture::DateTime> back =
        culture::ParseDate(backend::TextOf(row, "UlmoCountTime"));
    const std::optional<culture::DateTime> now = charge::ServerNow();
    // Without a server time nothing is reset. A return time that does not parse counts as already
    // passed, while one equal to now still blocks.
    if (!now || (back && !(*back < *now))) return;  // today's note has been found
    const std::string key = keys::ContentIndate.Get();
    if (key.empty()) return;
    const backend::Write reset = backend::Write::Update(
        "ContentInform", key,
        Json{{"UlmoNoteCheck", 0}, {"UlmoCountTime", story::NoteReturnStamp(*now)}});
    backend::Current().Send(Life(), reset, [this](const backend::Reply& r) {
        if (retry::Failed(net, r, "UlmoNoteSet", 3)) return;
        // The row now holds check 0, so the second pass takes the icon branch instead of resetting
        // again.
        UlmoNoteSet();
    });
}

void UlmoStoryManager::ShowIcon() {
    if (engine::SceneObject* old = ulmoPopObj.Get()) old->Destroy();
    engine::SceneObject* icon = ui::MakePopup(ulmoPref, prefParent);
    ulmoPopObj = icon;
    if (!icon) return;
    // A saved spot is reused, so reading the row again cannot move the icon. For example, a saved
    // UlmoSpawner_PdSchedule matches index 2 and picks ulmoList[2]. A name that matches none, or a
    // list too short, leaves the icon under prefParent.
    std::string spot = keys::UlmoCheckKey.Get();
    engine::SceneObject* spawner = nullptr;
    if (spot.empty()) {
        const int r = DrawSpot();
        keys::UlmoCheckKey.Set(kSpots[r]);
        if (std::size_t(r) < ulmoList.size()) spawner = ulmoList[std::size_t(r)];
    } else {
        for (std::size_t i = 0; i < 5; ++i)
            if (spot == kSpots[i] && i < ulmoList.size()) spawner = ulmoList[i];
    }
    // the spawner decides the screen the icon is seen on, the template where on it
    if (spawner) engine::SetParentKeepingWorld(*icon, spawner);
    ui::RectOf(*icon).scale = 1;
    ui::AddNthButtonAction(icon, 0, [this] { UlmoNotePlay(); });
}

int UlmoStoryManager::DrawSpot() {
    // a generator of its own, seeded from the game's seed, so that the note's draw does not shift
    // the draws of the screens it hides on
    if (!spotRng_) spotRng_.emplace(engine::Current().Options().randomSeed ^ 0x556c6d6f4e6f7465ull);
    // Both ends are included, so the draw is 0 to 4 and stays inside kSpots.
    return std::uniform_int_distribution<int>(0, 4)(*spotRng_);
}

void UlmoStoryManager::UlmoNotePlay() {
    if (engine::SceneObject* icon = ulmoPopObj.Get()) icon->Destroy();
    ulmoPopObj.Reset();
    if (effectSoundManager) effectSoundManager->SoundCheck("UlmoNoteIcon");
    const std::optional<culture::DateTime> now = charge::ServerNow();
    // Taken before the send, because the reply handler raises the stored count: with 4 stored,
    // note 5 is offered whenever the answer comes.
    const int count = keys::UlmoCount.Get() + 1;
    const std::string key = keys::ContentIndate.Get();
    if (now && !key.empty() && backend::HasCurrent()) {
        // found once a day: counted by addition, only while today's note is not yet found
        backend::WriteStep counted =
            backend::WriteStep::Add("ContentInform", key, Json{{"UlmoNoteCount", 1}});
        // Both steps go in one transaction under this condition. If a write was applied but its
        // answer was lost, sending it again is refused, not counted twice.
        counted.IfEqual("UlmoNoteCheck", 0);
        const backend::WriteStep found = backend::WriteStep::Update(
            "ContentInform", key,
            Json{{"UlmoNoteCheck", 1}, {"UlmoCountTime", story::NoteReturnStamp(*now)}});
        SendFound(backend::Write::Transaction({counted, found}));
    } else {
        engine::Log("UlmoStoryManager: the note cannot be counted now");
    }
    // the offer opens at once, before the service has answered
    Offer(count);
}

void UlmoStoryManager::SendFound(backend::Write write) {
    // The write is captured by value so that the reply handler can hold exactly what was sent.
    backend::Current().Send(Life(), write, [this, write](const backend::Reply& r) {
        if (r.Is(backend::ReplyKind::Refused)) {
            engine::Log("UlmoStoryManager: today's note was already found");
            retry::ClearRetryCount("UlmoNotePlay");
            return;
        }
        // Held before retry::Failed runs, so the registered retry can find it through HeldWrite.
        if (!r.IsSuccess() && !r.Is(backend::ReplyKind::Busy) && net) net->HoldWrite(write);
        if (retry::Failed(net, r, "UlmoNotePlay", 3)) return;
        // The local count rises only after a reply that was neither refused nor failed.
        keys::UlmoCount.Set(keys::UlmoCount.Get() + 1);
    });
}

void UlmoStoryManager::Offer(int count) {
    if (storyData_.empty()) storyData_ = CSVReader::Read("TableList/DT_Story");
    for (const CSVRow& row : storyData_) {
        // Levels are compared as text, but cells are typed first: 5, 05 and 5.0 all read as "5"
        // and match count 5. The first matching row wins.
        if (row.Text("UnlockCondition") != "UlmoNote" ||
            row.Text("UnlockLevel") != std::to_string(count))
            continue;
        keys::MiniStoryKey.Set(row.Text("DialogueKey"));
        keys::UlmoTitle.Set(row.Text("Title"));
        if (engine::SceneObject* old = miniStoryObj.Get()) old->Destroy();
        engine::SceneObject* offer = ui::MakePopup(miniStoryPref, prefParent);
        miniStoryObj = offer;
        ui::SetNthText(offer, 1, row.Text("Title"));
        ui::AddNthButtonAction(offer, 0, [this] { MiniStoryBu(); });
        return;
    }
    engine::Log("UlmoStoryManager: no note for count ", count);
}

void UlmoStoryManager::MiniStoryBu() {
    if (engine::SceneObject* o = miniStoryObj.Get()) o->Destroy();
    miniStoryObj.Reset();
    keys::UlmoCheckKey.Delete();  // the next note gets a new spot
    if (engine::SceneObject* old = ulmoStoryObj.Get()) old->Destroy();
    engine::SceneObject* view = ui::MakePopup(ulmoStoryPref, prefParent);
    ulmoStoryObj = view;
    ui::SetNthText(view, 0, keys::UlmoTitle.Get());
    if (noteData_.empty()) noteData_ = CSVReader::Read("TableList/DT_Dialogue_Note");
    const std::string key = keys::MiniStoryKey.Get();
    for (const CSVRow& row : noteData_) {
        // The ID needs only to begin with the key, and the first such row is used. An empty key
        // would be a prefix of every ID, so it is ruled out first.
        if (key.empty() || row.Text("ID").compare(0, key.size(), key) != 0) continue;
        std::string text = row.Text("Text_Dialogue_Key");
        for (std::size_t at = text.find("<br>"); at != std::string::npos;
             at = text.find("<br>", at))
            text.replace(at, 4, "\r\n");
        ui::SetNthText(view, 1, text);
        // Both sources are touched only once a row is found; with none, the scene's music plays on
        // under the view. A clip that does not load leaves its source silent.
        if (auSource) {
            auSource->Stop();
            auSource->clip = engine::LoadAudioClip(row.Text("CharacterVoice"));
            auSource->loop = false;
            if (auSource->clip) auSource->Play();
        }
        if (bgmAuSource) {
            bgmAuSource->Stop();
            bgmAuSource->clip = engine::LoadAudioClip(row.Text("BGM"));
            bgmAuSource->loop = true;
            if (bgmAuSource->clip) bgmAuSource->Play();
        }
        break;
    }
    ui::AddNthButtonAction(view, 0, [this] { MiniStoryEnd(); });
}

void UlmoStoryManager::MiniStoryEnd() {
    if (auSource) auSource->Stop();
    if (bgmAuSource) bgmAuSource->Stop();
    if (engine::SceneObject* o = ulmoStoryObj.Get()) o->Destroy();
    ulmoStoryObj.Reset();
    PlayHomeTrack();
}

// Does not stop the source itself: MiniStoryEnd has done so, and a missing row or clip therefore
// leaves silence.
void UlmoStoryManager::PlayHomeTrack() {
    if (!bgmAuSource) return;
    if (soundData_.empty()) soundData_ = CSVReader::Read("TableList/DT_SoundBGM");
    const CSVRow* row = CSVReader::Find(soundData_, "ID", "BGM_Schedule_Map2");
    if (!row) return;
    bgmAuSource->clip = engine::LoadAudioClip(row->Text("Skin_Texture"));
    bgmAuSource->loop = true;
    if (bgmAuSource->clip) bgmAuSource->Play();
}

void UlmoStoryManager::Update() {
    if (!ui::BackOrBackspacePressed()) return;
    // One press does one step: the first turns the offer into the view, and the next closes the
    // view.
    if (miniStoryObj.Get())
        MiniStoryBu();
    else if (ulmoStoryObj.Get())
        MiniStoryEnd();
}
