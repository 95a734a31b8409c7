// The home controller's scene start, frame handler and tab handlers.
#include <algorithm>

#include "game/CharacterChoisManager.h"
#include "game/CharacterDialogue.h"
#include "game/ChargeCount.h"
#include "game/MainLive2D.h"
#include "game/MainLive2DParts.h"
#include "game/SharedKeys.h"
#include "game/rooms/CollectionServices.h"
#include "game/rooms/HomeInform.h"
#include "game/rooms/QuestServices.h"
#include "game/rooms/ShopServices.h"
#include "game/rooms/StageServices.h"
#include "platform/culture.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/ContentsLockManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/NotiManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

using game::parts::MemberOr1;
using game::parts::Show;
using game::parts::Shown;
using game::parts::Store;

namespace {

constexpr const char* kClickSound = "Sound/SE/SE_UI_Click";

void Play(engine::Animator* animator, const char* state) {
    if (animator) animator->Play(state);
}

// A toggle that is not assigned counts as off, so callers need no null check.
bool IsOn(const engine::Toggle* t) { return t && t->IsOn(); }

// The dialogue box's local y, x kept.
void PlaceY(engine::SceneObject* o, float y) {
    if (o) ui::RectOf(*o).position.y = y;
}

}  // namespace

void MainLive2D::SceneStart() {
    // These keys are set before CharacterChange below, so that whatever reads them during the
    // change finds the start state of the main tab.
    keys::CameraKey.Set("Main_Tab");
    keys::SpeechType.Set("Main");
    keys::SpeechActionType.Set("Start");
    keys::MainStartCheck.Set(0);
    ViewSetting();
    // The prologue brings its own music.
    if (keys::FirstLogin.Get() != 1) PlayMusic("BGM_Schedule_Map2");
    Show(buttonPanel, true);
    Show(questObj, true);
    Show(bgObj, false);

    int center = keys::CenterCh.Get();
    // Only the local value falls back to member 1; CenterCh itself stays 0, so the player still
    // counts as not having chosen a centre.
    if (center == 0) center = 1;
    keys::CurrentCharacter.Set(center);
    CharacterChange(center);

    // Tutorial hand-off; while the prologue plays, its end starts the tutorial.
    const int tutoStep = keys::TutoStep.Get();
    // Steps 0 to 3 still need the tutorial. A visible story group means the prologue is playing,
    // so nothing is started over it.
    if (tutoStep > 3 || Shown(storyGroup)) return;
    RunTask(TutorialHandOff(tutoStep));
}

// One frame after the start, so that the member panel finds the top bar set up, whatever order
// the scene's components start in.
engine::Task MainLive2D::TutorialHandOff(int tutoStep) {
    co_await engine::NextFrame{};
    // Step 0 alone opens the member panel first; steps 1 to 3 go straight to TutoSetting.
    if (tutoStep == 0) {
        if (choisManager) choisManager->CharacterInform();
        if (inform) inform->ChInformBu();
    }
    if (inform) inform->TutoSetting();
}

// Runs once a frame and joins this controller's input: back key, tap chain and touch effect. The
// order of its lines matters, as several of them use state left by the frame before.
void MainLive2D::FrameHandler() {
    if (!engine::Engine::HasCurrent()) return;
    engine::Engine& e = engine::Current();
    if (ui::BackOrBackspacePressed()) BackKeyChain();
    // Refreshed after BackKeyChain, so the chain sees last frame's value. A ranking screen that
    // closes on this same press still counts as open there, and the press does not close the group
    // behind it as well.
    rankingGroupShown_ = rankingGroup && rankingGroup->ActiveInHierarchy();
    // Counts only between press and release; effCheck is set further down, so counting begins on
    // the frame after the press.
    if (effCheck) touchTime += static_cast<float>(engine::Time().DeltaTime());

    const bool down = e.PointerDown();
    // Covers a tap that starts and ends within one frame: down is already false and
    // pointerWasDown_ was never true, so only pressed reveals it. Both blocks below then run,
    // press first.
    const bool pressed = e.PointerPressedThisFrame();
    // A tap presses and releases in one frame: its press comes first.
    const bool released = (pointerWasDown_ || pressed) && !down;
    pointerWasDown_ = down;
    if (pressed) {
        effCheck = true;
        // Any press moves the result chain on, without asking what it landed on, so a press on a
        // popup's button counts too.
        ResultTap();
    }
    if (released) {
        // A press of 0.7 seconds gives 2, one of a full second or more gives 3. EffCreate uses the
        // number to pick an effect.
        const int num = touchTime >= 1.0f ? 3 : touchTime >= 0.5f ? 2 : 1;
        RunTask(EffCreate(num, e.PointerPosition()));
        touchTime = 0;
        effCheck = false;
        isDrawModel = !(IsOn(albumTo) || IsOn(storyTo));
    }
}

// One press closes one layer. Popups are tested before the panels they can lie over, so with a
// popup above the costume list the first press takes the popup and the second the list. A new
// layer has to be added here in its place and in BackAnswered as well.
bool MainLive2D::BackKeyChain() {
    if (chUpObjView) {
        ChLvUpConfirmBu();
    } else if (favorUpObjView) {
        FavorUpConfirmBu();
    } else if (miniStoryObj) {
        // Back does the same as the popup's button, so it starts the story and does not refuse it.
        MiniStoryBu();
    } else if (favorMiniStoryObj) {
        FavorStoryBu();
    } else if (confirmPopUp) {
        ConfirmCancel();
    } else if (Shown(diaPopUp)) {
        Show(diaPopUp, false);
    } else if (Shown(costumeListBar)) {
        CostumeBack();
    } else if (Shown(giftLists)) {
        GiftBack();
    } else if (Shown(chStatusGroup)) {
        // the members' room leaves as its close does
        ChStatusDown();
    } else if (Shown(rankManagerGroup) && !rankingGroupShown_) {
        // the ranking group's own screens answer first (their manager closes them)
        RankManagerBack();
    } else {
        return false;
    }
    // The frame is recorded only when something was closed; BackAnswered uses it to tell that this
    // frame's press is already spent.
    backFrame_ = engine::Time().FrameCount();
    return true;
}

// Lets other code ask whether the back press belongs here, in either order within a frame: after
// the chain has run the frame number matches, before it one of the layers is still open. The
// ranking group counts even while its own screens are the ones to answer.
bool MainLive2D::BackAnswered() const {
    if (backFrame_ == engine::Time().FrameCount()) return true;
    return chUpObjView || favorUpObjView || miniStoryObj || favorMiniStoryObj || confirmPopUp ||
           Shown(diaPopUp) || Shown(costumeListBar) || Shown(giftLists) || Shown(chStatusGroup) ||
           Shown(rankManagerGroup);
}

engine::Task MainLive2D::EffCreate(int num, engine::Vec2 at) {
    // The sound and the effect come one frame after the release. The sound plays even when there
    // is no effect to show.
    co_await engine::NextFrame{};
    if (effAuSource) {
        effAuSource->volume = ui::EffectVolume();
        effAuSource->PlayOneShot(engine::LoadAudioClip(kClickSound));
    }
    // Entry 0 is the ordinary effect. Entries 1 to 3, by length of press, are used only while
    // schOptionGroup is visible.
    const std::size_t index = Shown(schOptionGroup) ? static_cast<std::size_t>(num) : 0;
    if (index >= prefList.size() || !prefList[index]) co_return;
    engine::SceneObject& made = engine::Instantiate(prefList[index], nullptr);
    made.SetName("HitPopUp");
    engine::Rect& rect = ui::RectOf(made);
    rect.position = at;
    rect.scale = 1;
    // The object may be destroyed by something else during the two seconds, so it is held through
    // a handle and looked up again after the wait.
    engine::Handle<engine::SceneObject> effect(&made);
    co_await engine::WaitSeconds(2);
    if (engine::SceneObject* o = effect.Get()) o->Destroy();
}

void MainLive2D::PlayMusic(const std::string& id) {
    if (!mainBackAuSource) return;
    mainBackAuSource->Stop();
    const CSVRow* row = CSVReader::Find(soundBgmData, "ID", id);
    const std::string path = row ? row->Text("Skin_Texture") : std::string();
    // An id without a row or path clears the clip, so the previous track does not go on playing
    // under the new screen.
    mainBackAuSource->clip = path.empty() ? nullptr : engine::LoadAudioClip(path);
    mainBackAuSource->loop = true;
    // The mute flag is stored as the text "true". Otherwise the setting is divided by 3, so a
    // stored 1.5 plays at 0.5.
    mainBackAuSource->volume = keys::BgmMute.Get() == "true" ? 0.001f : keys::BGMValue.Get() / 3.0f;
    mainBackAuSource->Play();
}

const char* MainLive2D::TimeOfDay(int hour) {
    if (hour >= 5 && hour <= 10) return "Morning";
    if (hour >= 11 && hour <= 14) return "Afternoon";
    // Night crosses midnight, hence the "or": 18 to 23 and 0 to 2. The hours 3, 4 and 15 to 17
    // match no band and give "Common".
    if (hour >= 18 || hour <= 2) return "Night";
    return "Common";
}

// ---- Member switching and tabs ----------------------------------------------------------------

void MainLive2D::BrowseMember(int step) {
    // The keys are set before the change, so the new member appears in the same start state as at
    // scene start. Stepping wraps at both ends: right from 5 gives 1, left from 1 gives 5.
    keys::SpeechType.Set("Main");
    keys::SpeechActionType.Set("Start");
    const int next = game::parts::Step(keys::CurrentCharacter.Get(), step);
    keys::CurrentCharacter.Set(next);
    CharacterChange(next);
}

void MainLive2D::ChChangeRightBu() { BrowseMember(1); }
void MainLive2D::ChChangeLeftBu() { BrowseMember(-1); }

void MainLive2D::HomeToggleSetting() {
    // Does nothing unless the home toggle is on, so code calling this directly has to turn it on
    // first, as HomeSceneMove does through TabOn. During the first login the home setup is left
    // out too.
    if (!IsOn(homeTo) || keys::FirstLogin.Get() == 1) return;
    Show(questObj, true);
    PlayMusic("BGM_Schedule_Map2");
    keys::CameraKey.Set("Main_Tab");
    keys::SpeechActionType.Set("Start");
    keys::SpeechType.Set("Main");
    if (auSource) auSource->Stop();
    PlaceY(dialogueBackground, -170);
    Show(dialogueBackground, false);
    Show(speechTarget, true);
    if (inform) inform->ResourcesSetting();
    // Before a first centre is chosen member 1 is shown, and stored, so that gifts and costumes
    // act on the member on screen.
    CharacterChange(MemberOr1(keys::CenterCh.Get()));
    if (questServices) questServices->QuestCountReset();
    if (locks) locks->ContentLockSet("PdTap");
    // Without a server time the stored value stays as it was.
    if (auto now = charge::ServerNow()) keys::LoginTimeData.Set(TimeOfDay(now->hour));
}

// Switches tabs without notifying, so the toggles' own handlers do not run and callers show or
// hide their panels themselves. The producer groups are brought in line here, after the toggles
// are set, because that check reads produceTo.
void MainLive2D::TabOn(engine::Toggle* on) {
    for (engine::Toggle* t : {homeTo, albumTo, storyTo, shopTo, produceTo})
        if (t && t != on) t->SetIsOnWithoutNotify(false);
    if (on) on->SetIsOnWithoutNotify(true);
    ProducerGroupsFollowTab();
}

void MainLive2D::ProducerGroupsFollowTab() {
    if (IsOn(produceTo)) return;
    Show(chGroup, false);
    Show(producerGroup, false);
}

void MainLive2D::HomeMove() {
    TabOn(homeTo);
    Play(toGroupAnimator, "Home");
}

void MainLive2D::AlbumToggle() {
    Show(questObj, false);
    Show(dialogueBackground, false);
    Show(speechTarget, false);
}

void MainLive2D::AlbumMove() {
    // FrameHandler works this out again at each release and also gets false while the album tab is
    // on.
    isDrawModel = false;
    TabOn(albumTo);
    Play(toGroupAnimator, "Management");
}

void MainLive2D::CostumeToggleSetting() {
    Show(chStatusGroup, true);
    Show(tabBarGroup, true);
    Show(toggleMenuBar, true);
    Show(questObj, false);
    TabOn(homeTo);
    Play(toGroupAnimator, "Home");
    keys::SpeechActionType.Set("Start");
    keys::SpeechType.Set("Main");
    Show(choisInformPanel, false);
    Show(speechTarget, false);

    // With gifts in stock every member's dot is lit, so the per-member flags need not be looked
    // at.
    if (keys::GiftTotalCount.Get() > 0) {
        Show(chTabNoti, true);
        for (engine::SceneObject* dot : chNotiList) Show(dot, true);
        return;
    }
    bool any = false;
    for (int member = 1; member <= kMembers; ++member) {
        const auto i = static_cast<std::size_t>(member - 1);
        // The level is stored under the member's own id, not the number, so the id is looked up
        // first.
        const std::string id = keys::ChID(std::to_string(member)).Get();
        if (i < chLvTxList.size() && chLvTxList[i])
            chLvTxList[i]->text = std::to_string(keys::ChLv(id).Get());
        const bool dot = keys::ChNoti(std::to_string(member)).Get() == 1;
        // Members count from 1 and the lists from 0. Each list is checked for length on its own,
        // so a shorter one just leaves the later members out.
        if (i < chNotiList.size()) Show(chNotiList[i], dot);
        any = any || dot;
    }
    // The tab's dot sums up the members' dots: one lit member is enough.
    Show(chTabNoti, any);
}

void MainLive2D::ChPlayList() {
    Show(chGroup, true);
    // the member list: each plate shows its member's icon and name
    for (int member = 1; member <= kMembers; ++member) {
        const auto i = static_cast<std::size_t>(member - 1);
        const CSVRow* row = CSVReader::Find(characterData, "CharacterID", std::to_string(member));
        // A member without a row keeps whatever the plate already shows.
        if (i < chPlayIconList.size() && chPlayIconList[i] && row)
            chPlayIconList[i]->sprite = row->Text("Character_Icon");
        if (i < chPlayNameList.size() && chPlayNameList[i] && row)
            chPlayNameList[i]->text = ui::TrimCopy(row->Text("Name_Text"));
    }
    Show(questObj, false);
    Show(dialogueBackground, false);
    Show(speechTarget, false);
    ScheduleModelSet();
    if (auSource) auSource->Stop();
}

void MainLive2D::ChoisCharacterUI(int chNum) {
    Show(tabBarGroup, false);
    PlayMusic("BGM_Story_Bright1");
    Show(toggleMenuBar, false);
    Show(choisInformPanel, true);
    if (inform) inform->ChInformUI(chNum);
    CharacterChange(chNum);
}

void MainLive2D::ChStatusDown() {
    Show(questObj, true);
    Show(speechTarget, true);
    Show(chStatusGroup, false);
}

void MainLive2D::ViewMode() {
    Show(choisInformPanel, false);
    Show(costumeInfo, true);
}

// Opens the ranking group; RankManagerBack is its counterpart. The check on choisInformPanel must
// come before that panel is hidden below, or it would always read as closed.
void MainLive2D::RankListView() {
    // the member panel comes back on the way out only when the group opened over it
    rankFromInform_ = Shown(choisInformPanel);
    Show(speechTarget, false);
    Show(dialogueBackground, false);
    Show(toggleMenuBar, false);
    Show(choisInformPanel, false);
    Show(rankManagerGroup, true);
}

void MainLive2D::RankManagerBack() {
    Show(speechTarget, true);
    if (rankFromInform_) Show(choisInformPanel, true);
    // Cleared after use, so a later way out does not bring the member panel back by mistake.
    rankFromInform_ = false;
    for (engine::SceneObject* o : {dialogueBackground, toggleMenuBar, chStatusGroup, costumeListBar,
                                   costumeInfo, rankManagerGroup})
        Show(o, false);
}

// LoadData runs at once, while ShopInformCheck updates the purchase counts from its reply.
void MainLive2D::ShopToggleSetting() {
    Show(shopGroup, true);
    Show(dialogueBackground, false);
    Show(speechTarget, false);
    ScheduleModelSet();
    if (auSource) auSource->Stop();
    if (shopServices) shopServices->LoadData();
    ShopInformCheck();
}

void MainLive2D::CoinShop() {
    TabOn(shopTo);
    Play(toGroupAnimator, "Shop");
    isDrawModel = false;
    Show(dialogueBackground, false);
    Show(speechTarget, false);
    if (shopServices) shopServices->CoinShop();
}

void MainLive2D::DiaShop() {
    Show(diaPopUp, true);
    static constexpr const char* kProducts[] = {"item_shop_dia_100",  "item_shop_dia_200",
                                                "item_shop_dia_300",  "item_shop_dia_1500",
                                                "item_shop_dia_3000", "item_shop_dia_6000"};
    // Products and price labels are paired by position, so the order of kProducts must match that
    // of diaPriceTxList. The loop stops at the shorter of the two.
    for (std::size_t i = 0; i < std::size(kProducts) && i < diaPriceTxList.size(); ++i)
        if (diaPriceTxList[i] && shopServices)
            diaPriceTxList[i]->text = shopServices->PriceText(kProducts[i]);
}

void MainLive2D::DiaShopDown() { Show(diaPopUp, false); }

void MainLive2D::CollectionViewBu() {
    Show(collListObj, true);
    static constexpr const char* kTitles[] = {"미드라의 의상 도감", "토벨의 의상 도감",
                                              "페이라의 의상 도감", "오스쿠의 의상 도감",
                                              "라보의 의상 도감"};
    const int member = keys::CurrentCharacter.Get();
    // The range check guards the array: member 3 takes entry 2, and a number outside 1 to 5 leaves
    // the title unchanged.
    if (game::parts::IsMember(member) && collTitleTx)
        collTitleTx->text = kTitles[static_cast<std::size_t>(member - 1)];
    // CollType is not touched here, so the list opens on the type chosen last.
    if (collectionServices) collectionServices->LoadData();
}

void MainLive2D::NormalCollBu() {
    // LoadData takes no argument, so the type has to be stored before it is called; the two
    // handlers below follow the same order.
    keys::CollType.Set("Normal");
    if (collectionServices) collectionServices->LoadData();
}
void MainLive2D::AlbumCollBu() {
    keys::CollType.Set("Album");
    if (collectionServices) collectionServices->LoadData();
}
void MainLive2D::EventCollBu() {
    keys::CollType.Set("Event");
    if (collectionServices) collectionServices->LoadData();
}
void MainLive2D::CollectionExit() { Show(collListObj, false); }

// Null when there is no backend, and callers test the result before walking the rows.
const backend::Chart* MainLive2D::LevelGrowth() const {
    return backend::HasCurrent() ? backend::Current().GetChart("LevelGrowth") : nullptr;
}

// Prepares the gift screen's bars and stores the requirements of the current and the next level.
// Without a matching row both are stored as 0.
void MainLive2D::FavorBarsForGift() {
    const int member = MemberOr1(keys::CurrentCharacter.Get());
    const std::string level = ui::TrimCopy(keys::ChFavorLvCh(std::to_string(member)).Get());
    float maxExp = 0, nextMaxExp = 0;
    if (const backend::Chart* chart = LevelGrowth()) {
        for (std::size_t i = 0; i < chart->rows.size(); ++i) {
            if (chart->rows[i].Get("Lv") != level) continue;
            const CSVValue need = CSVValue::FromField(chart->rows[i].Get("FavorableExp"));
            maxExp = need.TryFloat().value_or(1.0f);
            // The last level has no row after it, so its next requirement stays 1; a next value
            // that cannot be read as a whole number also counts as 1.
            nextMaxExp = 1;
            if (i + 1 < chart->rows.size()) {
                const CSVValue next = CSVValue::FromField(chart->rows[i + 1].Get("FavorableExp"));
                nextMaxExp = static_cast<float>(next.TryInt().value_or(1));
            }
            break;
        }
    }
    keys::FavorMaxExp.Set(maxExp);
    keys::NextFavorMaxExp.Set(nextMaxExp);
    const float exp =
        CSVValue::FromField(keys::ChFavorExpCh(std::to_string(member)).Get()).AsFloat();
    // No row for the level: an empty bar rather than a division by zero.
    const float fill =
        maxExp > 0 ? static_cast<float>(culture::RoundHalfEven(double(exp) / maxExp, 2)) : 0.0f;
    if (favorBar) favorBar->fillAmount = std::clamp(fill, 0.0f, 1.0f);
    if (nextFavorBar) nextFavorBar->fillAmount = 0;
}

// GiftBack undoes this, but returns to the home tab and does not reopen the member panel hidden
// here.
void MainLive2D::MainGiftBu() {
    PlayMusic("BGM_Story_Bright2");
    ScheduleModelSet();
    Show(dialogueBackground, false);
    Show(choisInformPanel, false);
    Show(speechTarget, false);
    Show(giftLists, true);
    FavorBarsForGift();
}

void MainLive2D::GiftBack() {
    PlayMusic("BGM_Story_Bright1");
    Show(speechTarget, true);
    Show(tabGroup, true);
    Show(toggleMenuBar, true);
    Show(visitBG, false);
    Show(giftLists, false);
    Show(giftNoti, false);
    TabOn(homeTo);
    Play(toGroupAnimator, "Home");
    // The home view comes from the camera table's "Main_Tab" row. If the row or the camera is
    // missing, the camera stays where the gift screen left it.
    if (const CSVRow* row = CSVReader::Find(cameraData, "ContentType", "Main_Tab");
        row && liveCamera) {
        liveCamera->orthographicSize = row->Float("Camera_Size");
        liveCamera->x = 0;
        liveCamera->y = static_cast<float>(row->Int("Camera_Y"));
        liveCamera->z = -10;
    }
    if (notiManager) notiManager->NotiTotalCheck();
}

void MainLive2D::HomeSceneMove() {
    if (stageServices) stageServices->CorStop();
    if (liveCamera) {
        // Unlike GiftBack, this restores the position and size kept in the controller's own
        // fields, not the table's values.
        liveCamera->x = liveVecX;
        liveCamera->y = liveVecY;
        liveCamera->z = liveVecZ;
        liveCamera->orthographicSize = cameraSize;
    }
    Show(scheduleGroup, false);
    Show(tabGroup, true);
    TabOn(homeTo);
    Play(toGroupAnimator, "Home");
    // Called by hand because TabOn does not notify, and after TabOn because it returns at once
    // while the home toggle is off.
    HomeToggleSetting();
    if (inform) {
        inform->UserInformUIManager();
        inform->PointIniCheck();
    }
    if (notiManager) notiManager->NotiTotalCheck();
}

// Copies the player's shop rows into local keys, one set for each ShopID. The keys change only
// when the reply arrives, and a successful reply without rows leaves the earlier values in place.
void MainLive2D::ShopInformCheck() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "ShopInform", 100, [this](const backend::Reply& reply) {
        if (reply.IsSuccess()) {
            // A success clears the count of failed connections; the other path hands the reply to
            // retry::Fail and changes no shop keys.
            retry::ResetConnectCount();
            for (const backend::Json& row : reply.Rows()) {
                const std::string id = backend::TextOf(row, "ShopID");
                keys::ShopIndate(id).Set(backend::InDateOf(row));
                keys::BuyCount(id).Set(static_cast<int>(backend::IntOf(row, "BuyCount")));
                keys::BuyMaxCount(id).Set(static_cast<int>(backend::IntOf(row, "BuyMaxCount")));
            }
            return;
        }
        retry::Fail(netReconnectManager, reply, "MainShopInformCheck", 2);
    });
}
