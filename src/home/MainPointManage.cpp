/*
 * Keeps the action points and the gem count of the home view current and hands the points over to
 * the schedule map. Awake makes the counter, which calls back into Show and PointIniCheck; a check
 * reads the player's rows, and PointIniSetting feeds them to the counter with the server's time.
 * The other methods use the counter without a null check, so Awake has to run first. Whether
 * scheduleGroup is active decides who owns the points.
 */
#include "home/MainPointManage.h"

#include "game/ChargeCount.h"
#include "game/MainLive2D.h"
#include "game/SharedKeys.h"
#include "game/rooms/ProduceServices.h"
#include "game/rooms/StageServices.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/UiKit.h"

void MainPointManage::Awake() {
    // The counter gets the address of the retry pointer, not its value, so this object's field
    // must outlive its use there.
    actionCharge = &charge::AddChargeCount(
        Object(), "ActionPoint", [this] { Show(); }, [this] { PointIniCheck(); },
        &netReconnectManager);
}

void MainPointManage::Start() { PointIniCheck(); }

// Each key and number repeats what the matching retry::Fail call passes; change them together.
void MainPointManage::RegisterRetries(NetworkReconnectManager& net) {
    net.Register("MainPointIniCheck", 2, [this] { PointIniCheck(); });
    net.Register("ScheduleMapSceneMove", 3, [this] { ScheduleMapSceneMove(); });
}

void MainPointManage::OnFocus(bool focused) {
    // Set before the early return, so losing focus stops game time and regaining it starts it
    // again.
    engine::Time().SetTimeScale(focused ? 1.0 : 0.0);
    if (!focused) return;
    // On the schedule map the map owns the points: it recomputes them.
    if (scheduleGroup && scheduleGroup->ActiveSelf()) {
        if (albumActManager) albumActManager->StagePointCheck();
        return;
    }
    PointIniCheck();
}

void MainPointManage::PointIniCheck() {
    // No player's rows were mirrored (the scene opened on its own): nothing to count from.
    if (!backend::HasCurrent() || keys::ContentIndate.Get().empty()) return;
    backend::Current().GetRows(Life(), "ContentInform", [this](const backend::Reply& r) {
        if (!r.IsSuccess()) {
            retry::Fail(netReconnectManager, r, "MainPointIniCheck", 2);
            return;
        }
        retry::ResetConnectCount();
        PointIniSetting(r);
    });
}

void MainPointManage::PointIniSetting(const backend::Reply& reply) {
    // A read that answers once the map is shown leaves the count to the map, its owner there.
    if (scheduleGroup && scheduleGroup->ActiveSelf()) return;
    // Without the server's time neither the points nor the gem count is refreshed, and the last
    // values stay. One time serves all rows.
    const auto now = charge::ServerNow();
    if (!now) return;
    for (const backend::Json& row : reply.Rows()) actionCharge->CatchUp(row, *now);
    ResourcesSetting();
}

void MainPointManage::ProduceTimeUpdate(int cap) { actionCharge->PlusOne(cap); }

void MainPointManage::ResourcesSetting() {
    gemPoint = keys::Gem.Get();
    if (gemTx) gemTx->text = culture::FormatCount(gemPoint);
}

void MainPointManage::Show() {
    if (actionCountTx) actionCountTx->text = actionCharge->Label(true);
}

void MainPointManage::ScheduleMapSceneMove() {
    if (produceEventManager) produceEventManager->QuestSimpleDown();
    // Stopped before the map appears, since the map counts the points from then on. A retry runs
    // this method from the top, so these first steps must bear repeating.
    actionCharge->StopCountdown();
    keys::ConcertCheckNum.Delete();
    // Nothing reopens the infinity list on entry: the key is cleared with the concert marker.
    keys::InfinityCheck.Delete();
    // In this state the map needs the producer's row first: StageInformSetting gets the reply
    // before ShowMap refreshes the map. After a failed read the map stays closed until the retry.
    if (keys::ScTutoCheck.Get() == 1 && keys::TutoStep.Get() <= 7) {
        if (!backend::HasCurrent()) return;
        backend::Current().GetRows(Life(), "ProducerInform", [this](const backend::Reply& r) {
            if (!r.IsSuccess()) {
                retry::Fail(netReconnectManager, r, "ScheduleMapSceneMove", 3);
                return;
            }
            retry::ResetConnectCount();
            ui::SetActive(scheduleGroup, true);
            for (engine::SceneObject* o : {dialObj, tabGroup, speechTargetObj, questObj})
                ui::SetActive(o, false);
            if (albumActManager) albumActManager->StageInformSetting(r);
            ShowMap();
        });
        return;
    }
    ShowMap();
}

void MainPointManage::ShowMap() {
    // Activated first: from here on, OnFocus and late replies leave the points to the map.
    ui::SetActive(scheduleGroup, true);
    for (engine::SceneObject* o : {dialObj, tabGroup, speechTargetObj, questObj})
        ui::SetActive(o, false);
    if (albumActManager) {
        albumActManager->StagePointCheck();
        albumActManager->StoryViewManager();
        albumActManager->StageViewManager();
    }
    // Releases the character's model, as the home view is now covered.
    if (mainLive2D) mainLive2D->ScheduleModelSet();
}
