// The centre member: the cooldown check, the confirm popup and the transfer of the centre's
// popularity.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "home/HomeInform.h"
#include "home/MainLive2D.h"
#include "home/MainLive2DParts.h"
#include "platform/culture.h"
#include "produce/ChargeCount.h"
#include "ui/EffectSoundManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKit.h"

using home::parts::IsMember;
using home::parts::Store;

namespace {

// A double, so the comparison and the minutes left keep their fractions until the cast in
// CenterChBu.
constexpr double kCooldownMinutes = 120;
constexpr int kTransfer = 50;

using ui::Saturate;

}  // namespace

// Gives nullopt when the table has no row for the id, which keeps a missing text apart from an
// empty one; callers choose the fallback.
std::optional<std::string> MainLive2D::UiText(const std::string& id) const {
    auto text = TextLookup::Find(textUIData, id);
    if (!text) return std::nullopt;
    return ui::TrimCopy(*text);
}

// The running fade is stopped before a new one starts, so two tasks never write the colours at
// once and a second message gets its full second on screen.
void MainLive2D::SetSystemHeadLine(const std::string& text) {
    if (headLineTx) headLineTx->text = text;
    StopTask(systemMssCor);
    systemMssCor = StartTask(SystemMss());
}

// Runs the cooldown check first and opens the popup only when it passes. Nothing is changed here:
// the transfer waits for ConfirmBu.
void MainLive2D::CenterChBu() {
    const std::string stamp = Store().GetText("CenterCoolTime");
    // A stamp shorter than three characters counts as no earlier change, so neither the cooldown
    // nor the server time is consulted.
    if (culture::CodePointLength(stamp) >= 3) {
        // An unreadable stamp allows the change; a failed server-time read changes nothing.
        if (const auto last = culture::ParseDate(stamp)) {
            const auto now = produce::ServerNow();
            if (!now) return;
            const double minutes = double(culture::SecondsBetween(*last, *now)) / 60.0;
            if (minutes < kCooldownMinutes) {
                // The cast drops the fraction: 90.5 minutes after the last change, 29.5 remain and
                // the text says 29. In the last minute it says 0 while the change is still
                // refused.
                const auto left = static_cast<std::int64_t>(kCooldownMinutes - minutes);
                std::string text = UiText("System_MSS_24").value_or("");
                // Replaces each "Time" in the text. Searching again from the same position ends,
                // because the digits just inserted can't match the word.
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
    // One popup at a time: the handle stays set until ConfirmCancel or ConfirmBu resets it.
    if (confirmPopUp) return;
    engine::SceneObject* popup = ui::MakePopup(confirmPref, popupParent);
    if (!popup) return;
    confirmPopUp = popup;
    const char* ids[] = {"ConfirmPopUp_Common_Title_Text", "ConfirmPopUp_Common_Center_Text",
                         "ConfirmPopUp_Common_BtnCancle_Text", "ConfirmPopUp_Common_BtnOK_Text"};
    // The position in ids is the index of the text inside the popup, so the two orders must stay
    // the same. An id without a row leaves the template's own text.
    for (int i = 0; i < 4; ++i)
        if (auto text = TextLookup::Find(textUIData, ids[i]))
            ui::SetNthText(popup, i, TextLookup::Breaks(ui::TrimCopy(*text)));
    // Buttons 0 and 1 both cancel; only button 2 confirms. The indexes follow the button order of
    // the popup template.
    ui::AddNthButtonAction(popup, 0, [this] { ConfirmCancel(); });
    ui::AddNthButtonAction(popup, 1, [this] { ConfirmCancel(); });
    ui::AddNthButtonAction(popup, 2, [this] { ConfirmBu(); });
}

// Shows the box and fades it with its text over one second: after 0.25 s both are drawn with 0.75.
// At the end full colour is restored and the box hidden. A task stopped halfway skips that ending,
// and the one replacing it does it instead.
engine::Task MainLive2D::SystemMss() {
    co_await engine::NextFrame{};
    engine::Image* box = headLineBox ? headLineBox->Get<engine::Image>() : nullptr;
    if (headLineBox) headLineBox->SetActive(true);
    float t = 0;
    while (true) {
        t += static_cast<float>(engine::Time().DeltaTime());
        if (t >= 1) break;
        if (headLineTx) headLineTx->color = engine::Color::Black(1 - t);
        if (box) box->color = engine::Color::White(1 - t);
        co_await engine::NextFrame{};
    }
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

    // The member is read at the moment of confirming, not when the popup opened.
    const int newCenter = Store().GetInt("CurrentCharacter");
    if (!IsMember(newCenter)) {
        engine::Log("centre: no member ", newCenter);
        return;
    }
    // The time first: without it nothing changes.
    const auto now = produce::ServerNow();
    if (!now) return;
    const std::string stamp = culture::FormatStamp(*now);

    // The transfer is one transaction of additions with the producer's row, so that the two
    // members and the centre never disagree on the service.
    std::vector<backend::WriteStep> steps;
    // Updates the stored totals of one member and queues the same difference for the service. With
    // a total of 120, a grade value of 200 and an amount of -50, the total becomes 70 and the up
    // total 270, while the step carries only -50. The sums are made in 64 bits, so they can't
    // overflow before Saturate.
    auto move = [&steps](int member, int amount) {
        const std::string m = std::to_string(member);
        const int total =
            Saturate(std::int64_t(Store().GetInt("ChTotalPopularityCh" + m)) + amount);
        Store().SetInt("ChTotalPopularityCh" + m, total);
        Store().SetInt("ChTotalUpPopularityCh" + m,
                       Saturate(std::int64_t(Store().GetInt("GradePercentCh" + m)) + total));
        const std::string indate = Store().GetText("ChIndateCh" + m);
        if (indate.empty()) {
            engine::Log("centre: no character row of member ", member);
            return;
        }
        steps.push_back(backend::WriteStep::Add(
            "character", indate, {{"TotalPopularity", amount}, {"TotalUpPopularity", amount}}));
    };
    const int oldCenter = Store().GetInt("CenterCh");
    // Without a valid old centre nothing is taken away and the new one still gains 50. If both are
    // the same member, the two moves cancel out.
    if (IsMember(oldCenter)) move(oldCenter, -kTransfer);
    move(newCenter, kTransfer);

    // Summed after both moves, because they rewrite the up totals read here.
    std::int64_t score = 0;
    for (int m = 1; m <= kMembers; ++m)
        score += Store().GetInt("ChTotalUpPopularityCh" + std::to_string(m));
    backend::Json producer = {{"CenterCharacter", newCenter},
                              {"CenterCoolTime", stamp},
                              {"PopularRankPoint", Saturate(score)}};
    Store().SetInt("CenterCh", newCenter);
    Store().SetText("CenterCoolTime", stamp);
    if (centerBuImg) centerBuImg->sprite = "Character/Btn_CharacterUI_Center2";
    if (inform) inform->ChInformUI(newCenter);

    // Kept in a variable because the store is set to 1 just below, and the end of the method needs
    // the answer from before that.
    const bool tutorial = Store().GetInt("TutoStep") <= 1;
    if (tutorial) {
        // Has to be added before the row is handed to the Update step below, or the step would go
        // out without it.
        producer["TutoStep"] = 1;
        Store().SetInt("TutoStep", 1);
    }
    const std::string playUser = Store().GetText("PlayUserIndate");
    if (!playUser.empty())
        steps.push_back(backend::WriteStep::Update("ProducerInform", playUser, producer));
    if (!steps.empty() && backend::HasCurrent()) {
        // Not retried: a failure leaves the service as it was, and the next loading derives the
        // centre and the totals from it.
        backend::Current().Send(
            Life(), backend::Write::Transaction(steps), [](const backend::Reply& reply) {
                if (!reply.IsSuccess())
                    engine::Log("centre: the change was not saved: ", reply.Describe());
            });
    }
    // Runs right after the send, without waiting for the reply.
    if (tutorial && inform) {
        inform->ProfilDown();
        inform->TutoSetting();
    }
}
