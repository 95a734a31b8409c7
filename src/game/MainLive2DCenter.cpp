// The centre member: the cooldown check, the confirm popup and the transfer of the centre's
// popularity.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/ChargeCount.h"
#include "game/MainLive2D.h"
#include "game/MainLive2DParts.h"
#include "game/SharedKeys.h"
#include "game/rooms/HomeInform.h"
#include "platform/culture.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

using game::parts::IsMember;
using game::parts::Store;

namespace {

// Compared as fractional minutes: 119.5 minutes after the last change is still blocked, exactly
// 120 is allowed.
constexpr double kCooldownMinutes = 120;
// Popularity the old centre loses and the new one gains. ConfirmBu sends it and CenterChanged
// repeats it in the local keys, so both have to use this one value.
constexpr int kTransfer = 50;

using ui::Saturate;

}  // namespace

std::optional<std::string> MainLive2D::UiText(const std::string& id) const {
    auto text = TextLookup::Find(textUIData, id);
    if (!text) return std::nullopt;
    return ui::TrimCopy(*text);
}

// The handle of the earlier headline is let go before the new fade starts, so systemMssCor stands
// for the latest message.
void MainLive2D::SetSystemHeadLine(const std::string& text) {
    if (headLineTx) headLineTx->text = text;
    systemMssCor.Reset();
    systemMssCor = StartTask(SystemMss());
}

void MainLive2D::CenterChBu() {
    const std::string stamp = keys::CenterCoolTime.Get();
    // A stamp under three characters, the empty one included, means no cooldown is running, so the
    // popup opens without asking for the server time.
    if (culture::CodePointLength(stamp) >= 3) {
        // An unreadable stamp allows the change; a failed server-time read changes nothing.
        if (const auto last = culture::ParseDate(stamp)) {
            const auto now = charge::ServerNow();
            if (!now) return;
            const double minutes = double(culture::SecondsBetween(*last, *now)) / 60.0;
            if (minutes < kCooldownMinutes) {
                // The cast drops the fraction: 30.5 minutes after the change 89.5 are left and the
                // text says 89; in the last minute it says 0.
                const auto left = static_cast<std::int64_t>(kCooldownMinutes - minutes);
                std::string text = UiText("System_MSS_24").value_or("");
                // Each "Time" in the text becomes the number. The search resumes at the digits
                // just written, which cannot match again, so the loop ends.
                for (auto at = text.find("Time"); at != std::string::npos;
                     at = text.find("Time", at))
                    text.replace(at, 4, std::to_string(left));
                SetSystemHeadLine(text);
                return;
            }
        } else {
            engine::Log("centre: unreadable CenterCoolTime, the change is allowed");
        }
    }
    // One popup at a time: ConfirmCancel and ConfirmBu both reset this handle, which lets the next
    // press open a new one.
    if (confirmPopUp) return;
    engine::SceneObject* popup = ui::MakePopup(confirmPref, popupParent);
    if (!popup) return;
    confirmPopUp = popup;
    const char* ids[] = {"ConfirmPopUp_Common_Title_Text", "ConfirmPopUp_Common_Center_Text",
                         "ConfirmPopUp_Common_BtnCancle_Text", "ConfirmPopUp_Common_BtnOK_Text"};
    // The position of an id in the array is the position of the text in the popup, so the two
    // orders must stay matched. An id the table lacks leaves the template's own text.
    for (int i = 0; i < 4; ++i)
        if (auto text = TextLookup::Find(textUIData, ids[i]))
            ui::SetNthText(popup, i, TextLookup::Breaks(ui::TrimCopy(*text)));
    // The buttons go by their order in the template: 0 and 1 both cancel, 2 confirms.
    ui::AddNthButtonAction(popup, 0, [this] { ConfirmCancel(); });
    ui::AddNthButtonAction(popup, 1, [this] { ConfirmCancel(); });
    ui::AddNthButtonAction(popup, 2, [this] { ConfirmBu(); });
}

engine::Task MainLive2D::SystemMss() {
    co_await engine::NextFrame{};
    engine::Image* box = headLineBox ? headLineBox->Get<engine::Image>() : nullptr;
    if (headLineBox) headLineBox->SetActive(true);
    float t = 0;
    // Fades over one second of frame time: at t = 0.25 the alpha is 0.75. The test comes before
    // the colours are set, so the alpha stays above 0 and never turns negative.
    while (true) {
        t += static_cast<float>(engine::Time().DeltaTime());
        if (t >= 1) break;
        if (headLineTx) headLineTx->color = engine::Color::Black(1 - t);
        if (box) box->color = engine::Color::White(1 - t);
        co_await engine::NextFrame{};
    }
    // Full colour is put back in the same step that hides the box, so the next headline does not
    // start out transparent.
    if (headLineTx) headLineTx->color = engine::Color::Black();
    if (box) box->color = engine::Color::White();
    if (headLineBox) headLineBox->SetActive(false);
}

void MainLive2D::ConfirmCancel() {
    if (effectSoundManager) effectSoundManager->SoundCheck("CancelPopUp");
    if (engine::SceneObject* popup = confirmPopUp.Get()) popup->Destroy();
    confirmPopUp.Reset();
}

void MainLive2D::ConfirmBu() {
    if (effectSoundManager) effectSoundManager->SoundCheck("ConfirmPopUp");
    if (engine::SceneObject* popup = confirmPopUp.Get()) popup->Destroy();
    confirmPopUp.Reset();

    // A change stays in centerChange_ until it lands or is refused. Starting another would
    // overwrite the write that CenterChangeRetry has to send again.
    if (centerChange_) {
        engine::Log("centre: a change is still on its way");
        return;
    }
    // The new centre is the member being browsed, taken from the shared key.
    const int newCenter = keys::CurrentCharacter.Get();
    if (!IsMember(newCenter)) {
        engine::Log("centre: no member ", newCenter);
        return;
    }
    // The time first: without it nothing changes.
    const auto now = charge::ServerNow();
    if (!now) return;
    const std::string playUser = keys::PlayUserIndate.Get();
    if (playUser.empty() || !backend::HasCurrent()) {
        engine::Log("centre: no producer row, nothing changed");
        return;
    }
    CenterChange c;
    c.newCenter = newCenter;
    c.oldCenter = keys::CenterCh.Get();
    c.stamp = culture::FormatStamp(*now);
    // Decided at the press and carried with the change, so the write and CenterChanged agree even
    // if TutoStep moves before the reply.
    c.tutorial = keys::TutoStep.Get() <= 1;

    // The transfer, the centre and the ranking score are one transaction of additions, so the two
    // members and the score never disagree on the service; the screen follows once it landed.
    std::vector<backend::WriteStep> steps;
    // Sums only the steps really added. With both rows known it is -50 + 50 = 0 and no ranking
    // step is sent; with no earlier centre it is +50.
    std::int64_t rankDelta = 0;
    auto move = [&steps, &rankDelta](int member, int amount) {
        const std::string indate = keys::ChIndateCh(std::to_string(member)).Get();
        if (indate.empty()) {
            engine::Log("centre: no character row of member ", member);
            return;
        }
        steps.push_back(backend::WriteStep::Add(
            "character", indate, {{"TotalPopularity", amount}, {"TotalUpPopularity", amount}}));
        rankDelta += amount;
    };
    if (IsMember(c.oldCenter)) move(c.oldCenter, -kTransfer);
    move(newCenter, kTransfer);
    backend::Json producer = {{"CenterCharacter", newCenter}, {"CenterCoolTime", c.stamp}};
    if (c.tutorial) producer["TutoStep"] = 1;
    steps.push_back(backend::WriteStep::Update("ProducerInform", playUser, producer));
    if (rankDelta != 0)
        steps.push_back(
            backend::WriteStep::Add("ProducerInform", playUser, {{"PopularRankPoint", rankDelta}}));
    c.rankDelta = int(rankDelta);
    c.write = backend::Write::Transaction(steps);
    // Stored before sending, because SendCenterChange reads the write from centerChange_ and needs
    // it to be set.
    centerChange_ = std::move(c);
    SendCenterChange();
}

void MainLive2D::CenterChangeRetry() {
    if (centerChange_) {
        SendCenterChange();
        return;
    }
    engine::Log("centre: no change left to send");
}

void MainLive2D::SendCenterChange() {
    // A copy for the callback, which must not depend on centerChange_ still holding this change
    // when the reply comes.
    const backend::Write write = centerChange_->write;
    backend::Current().Send(Life(), write, [this, write](const backend::Reply& r) {
        // After a retry more than one reply can arrive. One for a change already settled, or
        // replaced by a newer one, no longer matches the operation id and is dropped.
        if (!centerChange_ || centerChange_->write.operationId != write.operationId) return;
        if (r.IsSuccess()) {
            retry::ClearRetryCount("CenterChange");
            // Copied out before the reset, which would otherwise destroy the object CenterChanged
            // works on.
            const CenterChange c = *centerChange_;
            centerChange_.reset();
            CenterChanged(c);
            return;
        }
        if (r.Is(backend::ReplyKind::Refused) || r.Is(backend::ReplyKind::Invalid)) {
            // refused whole: nothing changed on the service, nor here
            engine::Log("centre: the change was refused: ", r.Describe());
            centerChange_.reset();
            return;
        }
        // Any failure that gets here keeps centerChange_ for the retry. Unless the reply is Busy,
        // the write is also handed to the reconnect manager before the failure is reported.
        if (!r.Is(backend::ReplyKind::Busy) && netReconnectManager)
            netReconnectManager->HoldWrite(write);
        retry::Failed(netReconnectManager, r, "CenterChange", 3);
    });
}

// Repeats the landed transaction in the local keys. The second total is rebuilt, not added to:
// with a total of 300 and a GradePercent of 20, the new centre gets 350 and 370. Sums are made in
// 64 bits so that Saturate sees the true value before it is cut to int.
void MainLive2D::CenterChanged(const CenterChange& c) {
    auto move = [](int member, int amount) {
        const std::string m = std::to_string(member);
        const int total = Saturate(std::int64_t(keys::ChTotalPopularityCh(m).Get()) + amount);
        keys::ChTotalPopularityCh(m).Set(total);
        keys::ChTotalUpPopularityCh(m).Set(
            Saturate(std::int64_t(keys::GradePercentCh(m).Get()) + total));
    };
    if (IsMember(c.oldCenter)) move(c.oldCenter, -kTransfer);
    move(c.newCenter, kTransfer);
    keys::PopularRankPoint.Set(Saturate(std::int64_t(keys::PopularRankPoint.Get()) + c.rankDelta));
    keys::CenterCh.Set(c.newCenter);
    keys::CenterCoolTime.Set(c.stamp);
    if (centerBuImg) centerBuImg->sprite = "Character/Btn_CharacterUI_Center2";
    if (inform) inform->ChInformUI(c.newCenter);
    // Outside the tutorial the stored step is left alone; otherwise it is set before the inform
    // panel is told.
    if (!c.tutorial) return;
    keys::TutoStep.Set(1);
    if (inform) {
        inform->ProfilDown();
        inform->TutoSetting();
    }
}
