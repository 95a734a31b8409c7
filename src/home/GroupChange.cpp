/*
 * Runs the home scene's options popup and what opens from it: sound levels, coupon redeem, notices
 * and account deletion, along with the exit popup and the back key. Popups are built from prefabs
 * and their parts found by position; `optionGroup` is cleared on closing, which `Update` relies on
 * to know whether it is open. Sound settings go to the local store and the audio sources together.
 * A coupon redeem stays in `coupon_` until the service settles it, so presses and retries send the
 * same write. A build with `BELLU_DEV_PANEL` adds a panel that changes levels, currencies and
 * records directly.
 */
#include "home/GroupChange.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "game/RewardGrant.h"
#include "game/SharedKeys.h"
#include "home/HomeKeys.h"
#include "home/MainInformRewards.h"
#include "home/NoticeTBList.h"
#include "platform/culture.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "startup/title/StartupPlatform.h"
#include "ui/DBListManager.h"
#include "ui/EffectSoundManager.h"
#include "ui/OptionManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

engine::LocalStore& Store() { return engine::Store(); }

// Counts from 1 in the order `GetAllInChildren` lists the parts, so the numbers below depend on
// the prefab's layout. A missing popup or part gives null, which callers skip.
template <class T>
T* Nth(engine::SceneObject* popup, std::size_t ordinal) {
    if (popup == nullptr) return nullptr;
    const auto all = popup->GetAllInChildren<T>();
    return ordinal >= 1 && ordinal <= all.size() ? all[ordinal - 1] : nullptr;
}

// Opening positions for BGM and effects are five times the stored level and can pass 1: 0.1 gives
// 0.5, while 0.25 gives 1.25 and is held to 1.
float AtMostOne(float v) { return v > 1.0f ? 1.0f : v; }
// Replaces an exact 0 and nothing else; 0.0005 passes through unchanged. It keeps a slider at
// position 0 from storing a level of 0.
float AtLeastMinimum(float v) { return v == 0.0f ? 0.001f : v; }

}  // namespace

// ---- Options popup ---------------------------------------------------------------------------

void GroupChange::OptionBu() {
    const CSVTable textRows = CSVReader::Read(TextLookup::kTable);
    optionGroup = ui::MakePopup(optionPref, optionParent);
    if (optionGroup == nullptr) return;

    // the opening positions store nothing: the actions are bound after them
    const float positions[] = {AtMostOne(5 * keys::BGMValue.Get()),
                               AtMostOne(5 * keys::EffectValue.Get()), keys::VoiceValue.Get()};
    for (std::size_t i = 1; i <= 3; ++i)
        if (auto* s = Nth<engine::Slider>(optionGroup, i))
            s->SetValueWithoutNotify(positions[i - 1]);
    if (auto* s = Nth<engine::Slider>(optionGroup, 1))
        s->OnValueChanged().Add([this](float v) { BGMSetting(v); });
    if (auto* s = Nth<engine::Slider>(optionGroup, 2))
        s->OnValueChanged().Add([this](float v) { EffectSetting(v); });
    if (auto* s = Nth<engine::Slider>(optionGroup, 3))
        s->OnValueChanged().Add([this](float v) { VoiceSetting(v); });

    // The nth entry fills the nth text. The two null entries keep places 6 and 8 for values set
    // below, the app version and `MetaIndate`; text 15, past the end of this list, gets the server
    // number.
    const char* const ids[] = {"OptionPopUp_Common_Title_Text",
                               "OptionPopUp_Common_BGM_Text",
                               "OptionPopUp_Common_Effect_Text",
                               "OptionPopUp_Common_Voice_Text",
                               "OptionPopUp_Common_Version_Text",
                               nullptr,
                               "OptionPopUp_Common_UserNumber_Text",
                               nullptr,
                               "System_MSS_23",
                               "OptionPopUp_Common_Coupon_Text",
                               "OptionPopUp_Common_Cafe_Text",
                               "OptionPopUp_Common_UserDelete_Text",
                               "OptionPopUp_Common_Help_Text"};
    for (std::size_t i = 1; i <= std::size(ids); ++i) {
        engine::Text* t = Nth<engine::Text>(optionGroup, i);
        if (t == nullptr || ids[i - 1] == nullptr) continue;
        if (auto text = TextLookup::Find(textRows, ids[i - 1])) t->text = *text;
    }
    if (auto* t = Nth<engine::Text>(optionGroup, 6))
        t->text = ui::TrimCopy(engine::AppVersion(), ui::Spaces::Unicode);
    if (auto* t = Nth<engine::Text>(optionGroup, 8))
        t->text = ui::TrimCopy(keys::MetaIndate.Get(), ui::Spaces::Unicode);
    if (auto* t = Nth<engine::Text>(optionGroup, 15))
        t->text = "서버 : " + std::to_string(keys::RankingNumber.Get());

    struct Mute {
        const char* flag;
        void (GroupChange::*action)(bool);
    };
    const Mute mutes[] = {{"BgmMute", &GroupChange::BGMSoundZero},
                          {"EffectMute", &GroupChange::EffectSoundZero},
                          {"VoiceMute", &GroupChange::VoiceSoundZero}};
    for (std::size_t i = 1; i <= 3; ++i) {
        engine::Toggle* toggle = Nth<engine::Toggle>(optionGroup, i);
        if (toggle == nullptr) continue;
        const Mute m = mutes[i - 1];
        toggle->OnValueChanged().Add([this, m](bool on) { (this->*m.action)(on); });
        // a state changed here runs the action, as the player's switch would
        const std::string flag = Store().GetText(m.flag);
        // The action is bound before this point, so restoring a changed state also sets the audio
        // source. With neither text stored, the prefab's own state stands and no action runs.
        if (flag == "true") toggle->SetIsOn(true);
        if (flag == "false") toggle->SetIsOn(false);
    }

    // Buttons 2 and 6 get no action here; 1 and 7 both close the popup.
    const std::pair<std::size_t, void (GroupChange::*)()> buttons[] = {
        {1, &GroupChange::DecoCancel},
        {3, &GroupChange::CouponSet},
        {4, &GroupChange::NoticeIni},
        {5, &GroupChange::PlayUserAllIni},
        {7, &GroupChange::DecoCancel}};
    for (const auto& [ordinal, action] : buttons) {
        if (auto* b = Nth<engine::Button>(optionGroup, ordinal))
            b->OnClick().Add([this, run = action] { (this->*run)(); });
    }
}

// The slider's position is divided by 3 before the minimum is applied: 0.6 stores 0.2, and 0
// stores 0.001. The level is saved even when no audio source is wired.
void GroupChange::BGMSetting(float v) {
    const float w = AtLeastMinimum(v / 3);
    keys::BGMValue.Set(w);
    if (bgmAu != nullptr) bgmAu->volume = w;
}

void GroupChange::EffectSetting(float v) {
    const float w = AtLeastMinimum(v);
    keys::EffectValue.Set(w);
    if (effAu != nullptr) effAu->volume = w;
}

void GroupChange::VoiceSetting(float v) {
    const float w = AtLeastMinimum(v);
    keys::VoiceValue.Set(w);
    if (voiceAu != nullptr) voiceAu->volume = w;
}

void GroupChange::SetSlider(std::size_t index, float v) {
    // a changed position runs the slider's action too, as the player's drag would
    if (auto* s = Nth<engine::Slider>(optionGroup, index)) s->SetValue(v);
}

void GroupChange::BGMSoundZero(bool on) {
    if (on) {
        if (bgmAu != nullptr) {
            bgmAu->mute = true;
            bgmAu->volume = 0.001f;
        }
        keys::BgmMute.Set("true");
        SetSlider(1, 0.001f);
        // `SetSlider` reaches this action by itself when the position changes. The direct call
        // covers a missing slider and one that already stands at 0.001.
        BGMSetting(0.001f);
        return;
    }
    keys::BgmMute.Set("false");
    const float s = keys::BGMValue.Get();
    if (bgmAu != nullptr) {
        bgmAu->mute = false;
        bgmAu->volume = s / 3;
    }
    SetSlider(1, s);
    BGMSetting(s);
}

void GroupChange::EffectSoundZero(bool on) {
    if (on) {
        if (effAu != nullptr) {
            effAu->mute = true;
            effAu->volume = 0.001f;
        }
        keys::EffectMute.Set("true");
        SetSlider(2, 0.001f);
        EffectSetting(0.001f);
        return;
    }
    keys::EffectMute.Set("false");
    // Read once before the slider moves, because the slider's action writes this same key. The
    // effect level is not scaled on the way, so the value stored again is the value read, apart
    // from 0, which becomes 0.001.
    const float e = keys::EffectValue.Get();
    if (effAu != nullptr) {
        effAu->mute = false;
        effAu->volume = e;
    }
    SetSlider(2, e);
    EffectSetting(e);
}

void GroupChange::VoiceSoundZero(bool on) {
    if (on) {
        if (voiceAu != nullptr) {
            voiceAu->mute = true;
            voiceAu->volume = 0.001f;
        }
        keys::VoiceMute.Set("true");
        SetSlider(3, 0.001f);
        VoiceSetting(0.001f);
        return;
    }
    keys::VoiceMute.Set("false");
    const float v = keys::VoiceValue.Get();
    if (voiceAu != nullptr) {
        voiceAu->mute = false;
        voiceAu->volume = v;
    }
    SetSlider(3, v);
    VoiceSetting(v);
}

void GroupChange::DecoCancel() {
    if (effectSoundManager != nullptr) effectSoundManager->SoundCheck("OptionPopUp");
    engine::Destroy(optionGroup);
    optionGroup = nullptr;
}

// ---- Coupon ----------------------------------------------------------------------------------

void GroupChange::CouponSet() {
    // The options popup goes before the coupon panel shows, so the back key finds no options popup
    // to close. `Update` does not handle the coupon panel; `CouponDown` hides it.
    engine::Destroy(optionGroup);
    optionGroup = nullptr;
    ui::SetActive(couponPopUp, true);
}

void GroupChange::InputNickNameSetting(const std::string& text) { couponKey = text; }

void GroupChange::CouponConfirm() {
    const std::string code = couponKey;
    // a redeem of this code still unanswered goes again as it was
    if (coupon_ && coupon_->code == code) {
        // With the answer still due, a second press sends nothing. After a failed send the stored
        // write goes out with its first operation id and expiry, not with new ones.
        if (!coupon_->inFlight) SendCoupon();
        return;
    }
    if (coupon_ && coupon_->inFlight) return;  // one redeem at a time
    // From here a new redeem is made, and one of another code that failed earlier is dropped when
    // `coupon_` is replaced. The time read is the base of the mail's `ItemTime`, 72 hours later:
    // Monday 10:00 gives Thursday 10:00.
    const backend::Reply t = backend::Current().GetServerTimeSync();
    std::optional<culture::DateTime> now;
    if (t.IsSuccess() && t.GetBody().contains("utcTime"))
        now = culture::ParseDate(backend::ReadText(t.GetBody()["utcTime"]).value_or(""));
    if (!now) {
        // no service time: the mail's expiry counts from the device's clock
        now = culture::FromUtc(
            std::chrono::time_point_cast<std::chrono::milliseconds>(engine::Time().DeviceNow()));
    }
    // the service spends the coupon and writes its mail in one transaction
    backend::Write write = backend::Write::Coupon(
        code,
        {{"TitleData", "쿠폰 보상"},
         {"ItemTime", culture::FormatStamp(culture::AddDuration(*now, std::chrono::hours(72)))},
         {"Content", "쿠폰 보상"}});
    // one redeem per player and code, however often it is sent
    write.operationId = DerivedOperationId("coupon", keys::PlayUserIndate.Get() + "\n" + code);
    // The line break between player and code in the id's source keeps apart pairs that would
    // otherwise join to the same text, such as "a1" with "2" and "a" with "12".
    coupon_ = PendingCoupon{code, std::move(write)};
    SendCoupon();
}

void GroupChange::SendCoupon() {
    if (!coupon_) {
        engine::Log("coupon: no redeem to send again");
        return;
    }
    // Flag and count are set before the send, so the reply handler finds them up to date. The
    // count tells a first send from a repeated one.
    coupon_->inFlight = true;
    ++coupon_->sends;
    // The id is copied for the handler, since `coupon_` may be gone or replaced when the reply
    // comes. If one redeem was sent twice, the first final answer clears `coupon_` and the later
    // reply is dropped.
    const std::string opId = coupon_->write.operationId;
    backend::Current().Send(Life(), coupon_->write, [this, opId](const backend::Reply& reply) {
        if (!coupon_ || coupon_->write.operationId != opId) return;
        coupon_->inFlight = false;
        // an unknown, expired, used or malformed coupon
        if (reply.RefusedByService()) {
            // A refusal is final: the redeem is dropped and no retry is asked for, so the next
            // press builds a new one.
            coupon_.reset();
            engine::Log("coupon: refused: ", reply.Describe());
            if (optionManager != nullptr)
                optionManager->HeadLineSet("OptionPopUp_Coupon_Fail_Text");
            return;
        }
        if (!reply.IsSuccess()) {
            // `coupon_` stays as it is, so a press or the retry row can send it again. The held
            // copy serves the retry row when `coupon_` is no longer there; a Busy reply goes to
            // `retry::Failed` without one.
            if (!reply.Is(backend::ReplyKind::Busy) && netReconnectManager != nullptr)
                netReconnectManager->HoldWrite(coupon_->write);
            retry::Failed(netReconnectManager, reply, "CouponConfirm", 2);
            return;
        }
        retry::ClearRetryCount("CouponConfirm");
        // Read before the reset, which takes the count away. If the first reply is lost, the
        // second send may be answered as a repeat, and with `sends` at 2 that counts as success. A
        // repeat on the first send means the service had already answered this id.
        const bool firstSend = coupon_->sends == 1;
        coupon_.reset();
        // a first send answered with an earlier redeem's reply: this player used the coupon
        if (firstSend && reply.IsRepeat()) {
            engine::Log("coupon: redeemed before");
            if (optionManager != nullptr)
                optionManager->HeadLineSet("OptionPopUp_Coupon_Fail_Text");
            return;
        }
        PostSet(reply);
        // the reward waits in the mail box; say so, or the press seems to do nothing
        if (optionManager != nullptr) optionManager->HeadLineSet("OptionPopUp_Coupon_Success_Text");
    });
}

void GroupChange::PostSet(const backend::Reply& reply) {
    // the mail is written: its audit row, as for every mail made
    const backend::Json& body = reply.GetBody();
    // A reply without "items" is read as an empty object, so the log line and the audit row are
    // still written.
    const backend::Json items = body.contains("items") ? body["items"] : backend::Json::object();
    engine::Log("coupon: mail ", backend::TextOf(body, "inDate"), " holds ",
                backend::TextOf(items, "Item_ID"), " x", backend::IntOf(body, "itemsCount"));
    if (dbList != nullptr)
        dbList->LogSet("PostInform", {{"Count", backend::IntOf(body, "itemsCount")},
                                      {"ItemID", backend::TextOf(items, "Item_ID")},
                                      {"ItemType", backend::TextOf(items, "Item_Type")},
                                      {"TitleData", "쿠폰 보상"}});
}

void GroupChange::RegisterRetry(NetworkReconnectManager& retry) {
    netReconnectManager = &retry;
    retry.Register("CouponConfirm", 2, {}, [this](const RetryArgs& a) {
        // the redeem as it was sent; after a restart the code is typed again
        if (!coupon_ && a.HeldWrite() != nullptr) {
            const backend::Json& args = a.HeldWrite()->args;
            // The code is taken from the held write, so that typing the same code again in
            // `CouponConfirm` matches this redeem instead of making a second one.
            coupon_ = PendingCoupon{backend::TextOf(args, "code"), *a.HeldWrite()};
        }
        SendCoupon();
    });
}

void GroupChange::CouponDown() { ui::SetActive(couponPopUp, false); }

// ---- Notices ---------------------------------------------------------------------------------

void GroupChange::NoticeIni() {
    engine::Destroy(optionGroup);
    optionGroup = nullptr;
    ui::SetActive(noticeGroup, true);
    if (noticeTBList != nullptr) noticeTBList->LoadData();
}

void GroupChange::NoticeDown() { ui::SetActive(noticeGroup, false); }

// ---- Account deletion ------------------------------------------------------------------------

void GroupChange::PlayUserAllIni() {
    // Asks first: nothing is deleted until button 3 runs `DeleteConfirm`, while buttons 1 and 2
    // just close the popup.
    engine::Destroy(optionGroup);
    optionGroup = nullptr;
    const CSVTable textRows = CSVReader::Read(TextLookup::kTable);
    deletePopUp = ui::MakePopup(deletePref, exitParent);
    if (deletePopUp == nullptr) return;
    const char* const ids[] = {
        "ConfirmPopUp_Common_Title_Text", "OptionPopUp_UserDelete_Confirm_Text",
        "ConfirmPopUp_Common_BtnCancle_Text", "ConfirmPopUp_Common_BtnOK_Text"};
    for (std::size_t i = 1; i <= 4; ++i) {
        engine::Text* t = Nth<engine::Text>(deletePopUp, i);
        if (t == nullptr) continue;
        if (auto text = TextLookup::Find(textRows, ids[i - 1])) t->text = TextLookup::Breaks(*text);
    }
    for (std::size_t i = 1; i <= 2; ++i)
        if (auto* b = Nth<engine::Button>(deletePopUp, i))
            b->OnClick().Add([this] { DeleteCancel(); });
    if (auto* b = Nth<engine::Button>(deletePopUp, 3))
        b->OnClick().Add([this] { DeleteConfirm(); });
}

void GroupChange::DeleteCancel() {
    if (effectSoundManager != nullptr) effectSoundManager->SoundCheck("CancelPopUp");
    engine::Destroy(deletePopUp);
    deletePopUp = nullptr;
}

// The order matters: the service's rows go first, then the saved sign-in, then the local store,
// and last the scene changes. A failure of the first step returns before the others are touched.
// The service calls are synchronous, so the method waits for their replies.
void GroupChange::DeleteConfirm() {
    if (effectSoundManager != nullptr) effectSoundManager->SoundCheck("ConfirmPopUp");
    engine::Destroy(deletePopUp);
    deletePopUp = nullptr;
    // One service operation removes every table of the player or, failing, none of them. A reply
    // lost on the way is asked for again with the same operation id, which the service answers
    // with the first reply.
    const backend::Write deletion = backend::Write::DeletePlayerData();
    backend::Reply r = backend::Current().SendSync(deletion);
    if (r.Lost()) r = backend::Current().SendSync(deletion);
    if (!r.IsSuccess()) {
        engine::Log("account deletion failed: ", r.Describe());
        // the player is told; the rows, the store and the sign-in stay as they are
        if (optionManager != nullptr)
            optionManager->HeadLineSet("OptionPopUp_UserDelete_Fail_Text");
        return;
    }
    // Read before `DeleteAll`, which removes this key with the rest. An empty account, or a
    // platform that is not set up, skips the credential removal, and the wipe goes on.
    const std::string account = keys::LoginIDKey.Get();
    if (!account.empty() && startup_platform::HasCurrent()) {
        if (CredentialStore* credentials = startup_platform::Current().credentials)
            credentials->Remove(account);
    }
    Store().DeleteAll();
    engine::LoadScene("LoginStart");
}

// ---- Exit popup ------------------------------------------------------------------------------

void GroupChange::ExitConfirm() {
    const CSVTable textRows = CSVReader::Read(TextLookup::kTable);
    exitPopUp = ui::MakePopup(exitPref, exitParent);
    if (exitPopUp == nullptr) return;
    const char* const ids[] = {"ConfirmPopUp_Common_Title_Text", "System_MSS_6",
                               "ConfirmPopUp_Common_BtnCancle_Text",
                               "ConfirmPopUp_Common_BtnOK_Text"};
    for (std::size_t i = 1; i <= 4; ++i) {
        engine::Text* t = Nth<engine::Text>(exitPopUp, i);
        if (t == nullptr) continue;
        if (auto text = TextLookup::Find(textRows, ids[i - 1])) t->text = *text;
    }
    for (std::size_t i = 1; i <= 2; ++i)
        if (auto* b = Nth<engine::Button>(exitPopUp, i))
            b->OnClick().Add([this] { PopUpCancel(); });
    if (auto* b = Nth<engine::Button>(exitPopUp, 3)) b->OnClick().Add([this] { PopUpConfirm(); });
}

void GroupChange::PopUpCancel() {
    if (effectSoundManager != nullptr) effectSoundManager->SoundCheck("CancelPopUp");
    engine::Destroy(exitPopUp);
    exitPopUp = nullptr;
}

void GroupChange::PopUpConfirm() {
    if (effectSoundManager != nullptr) effectSoundManager->SoundCheck("ConfirmPopUp");
    engine::Quit();
}

// ---- Back key --------------------------------------------------------------------------------

void GroupChange::Update() {
    // Escape counts in every frame it is held
    if (!engine::BackHeld() && !ui::BackOrBackspacePressed()) return;
    // At most one layer closes per call, in this order: options, quest panel, `diaGroup`. With
    // Escape held, the next frame goes on to the next open layer.
    if (optionGroup != nullptr) {
        engine::Destroy(optionGroup);
        optionGroup = nullptr;
    } else if (questPanel != nullptr && questPanel->ActiveSelf()) {
        if (mainInformManager != nullptr) mainInformManager->QuestClose();
    } else if (diaGroup != nullptr && diaGroup->ActiveSelf()) {
        diaGroup->SetActive(false);
    }
}

#ifdef BELLU_DEV_PANEL
// ---- Developer panel -------------------------------------------------------------------------

namespace {
std::string Member() { return std::to_string(keys::ChTestNum.Get()); }
void Show(engine::Text* t, const std::string& text) {
    if (t != nullptr) t->text = text;
}
}  // namespace

void GroupChange::UserChange() {
    Show(userLvTx, std::to_string(keys::PlayUserLevel.Get()));
    Show(rankLvTx, std::to_string(keys::ScRankLv.Get()));
    // A stored 0 is turned into 1 before `ChSetting` builds its keys from it, so the panel then
    // opens on member 1.
    if (keys::ChTestNum.Get() == 0) keys::ChTestNum.Set(1);
    ChSetting();
    ui::SetActive(loginPanel, true);
}

void GroupChange::SettingDown() { ui::SetActive(loginPanel, false); }

void GroupChange::ChBu(int member) {
    keys::ChTestNum.Set(member);
    ChSetting();
}

void GroupChange::ChSetting() {
    Show(chLvTx, std::to_string(keys::ChLvCh(Member()).Get()));
    Show(chFavorTx, keys::ChFavorLvCh(Member()).Get());
}

// Adds the typed whole number, which may be negative, to the level that `SettingValue` selects: 1
// the player's, 3 the member's, 4 the member's favor. Other values change nothing. The matching
// experience goes back to 0, in the local store and in the row sent to the service.
void GroupChange::EnterSubMit() {
    if (inputField == nullptr) return;
    const std::string input = ui::TrimCopy(inputField->Text(), ui::Spaces::Unicode);
    int d = 0;
    try {
        std::size_t used = 0;
        d = std::stoi(input, &used);
        // `stoi` stops at the first character that does not fit, so "12ab" gives 12 with `used` at
        // 2, and the length of 4 refuses it. Empty and out-of-range input throws and ends in the
        // catch below.
        if (used != input.size()) return;
    } catch (const std::exception&) {
        return;  // not a whole number: nothing changes
    }
    const int which = keys::SettingValue.Get();
    // at least 1, and never past the 32-bit range
    auto level = [d](int current) {
        // The sum is made in 64 bits before it is limited: a level of 3 with -10 gives -7 and
        // becomes 1, and INT32_MAX with 5 stays at INT32_MAX instead of overflowing.
        return int(std::clamp<long long>(static_cast<long long>(current) + d, 1, INT32_MAX));
    };
    auto log = [](const backend::Reply& r) { engine::Log("dev panel: ", r.Describe()); };
    if (which == 1) {
        const int l = level(keys::PlayUserLevel.Get());
        keys::PlayUserLevel.Set(l);
        keys::PlayUserExp.Set(0.0f);
        log(backend::Current().UpdateSync("ProducerInform", keys::PlayUserIndate.Get(),
                                          {{"Account_Lv", l}, {"Account_Exp", 0}}));
        Show(userLvTx, std::to_string(l));
    } else if (which == 3) {
        const int l = level(keys::ChLvCh(Member()).Get());
        keys::ChLvCh(Member()).Set(l);
        keys::ChExpCh(Member()).Set(0);
        log(backend::Current().UpdateSync("character", keys::ChIndateCh(Member()).Get(),
                                          {{"ChLv", l}, {"ChExp", 0}}));
        Show(chLvTx, std::to_string(l));
    } else if (which == 4) {
        // the favor level is mirrored as text
        int current = 0;
        // Text that is empty or does not start with a number throws and leaves `current` at 0, so
        // an input of 5 then sets favor level 5.
        try {
            current = std::stoi(keys::ChFavorLvCh(Member()).Get());
        } catch (const std::exception&) {
        }
        const int l = level(current);
        keys::ChFavorLvCh(Member()).Set(std::to_string(l));
        keys::ChFavorExpCh(Member()).Set("0");
        log(backend::Current().UpdateSync("character", keys::ChIndateCh(Member()).Get(),
                                          {{"ChFavorLv", l}, {"ChFavorExp", 0}}));
        Show(chFavorTx, std::to_string(l));
    }
}

// `column` names both the service column and the local key. The service adds first, and the local
// count and shown text follow on success: 250 becomes 1250.
void GroupChange::AddCurrency(const char* column, engine::Text* shown) {
    const backend::Reply r = backend::Current().UpdateAddSync(
        "ResourceInform", keys::ResourceIndate.Get(), {{column, 1000}});
    engine::Log("dev panel: ", r.Describe());
    if (!r.IsSuccess()) return;
    const int c = Store().GetInt(column) + 1000;
    Store().SetInt(column, c);
    Show(shown, std::to_string(c));
}

void GroupChange::GoldUp() { AddCurrency("Coin", coinTx); }
void GroupChange::GemUp() { AddCurrency("Gem", gemTx); }

// Resets local levels and experience and sends nothing to the service. The names build keys such
// as "currentLvMidra", set to 1, and "currentExpMidra", set to 0.
void GroupChange::LogOutBu() {
    ui::SetActive(loginPanel, true);
    keys::UserID.Set(0);
    for (const char* name : {"Midra", "Tovel", "Peyra", "Osku", "Fenfen"}) {
        Store().SetInt(std::string("currentLv") + name, 1);
        Store().SetInt(std::string("currentExp") + name, 0);
    }
    keys::PlayUserLevel.Set(1);
    keys::PlayUserExp.Set(0.0f);
}

void GroupChange::QuestSetting() {
    const backend::Reply r = backend::Current().GetRowsSync("QuestList", 100);
    for (const auto& row : r.Rows()) {
        const std::string id = backend::TextOf(row, "QuestID");
        backend::Current().Update(Life(), "QuestList", backend::InDateOf(row),
                                  {{"QuestCount", 0}, {"QuestComplete", 1}},
                                  [](const backend::Reply&) {});
        keys::QuestComplete(id).Set("1");
        keys::QuestIndate(id).Set(backend::InDateOf(row));
        keys::QuestCount(id).Set(0);
    }
}

void GroupChange::SkillSetting() {
    const backend::Reply r = backend::Current().GetRowsSync("SkillInform");
    for (const auto& row : r.Rows()) {
        keys::SkillIndate.Set(backend::InDateOf(row));
        // Each member gets a separate update: for i = 2 it clears the row's columns "Ch2CF" to
        // "Ch2TV" and the local keys "CF2" to "TV2".
        for (int i = 1; i <= 5; ++i) {
            const std::string ch = "Ch" + std::to_string(i);
            backend::Current().Update(Life(), "SkillInform", backend::InDateOf(row),
                                      {{ch + "CF", 0},
                                       {ch + "Fan", 0},
                                       {ch + "Performance", 0},
                                       {ch + "Interview", 0},
                                       {ch + "TV", 0}},
                                      [](const backend::Reply&) {});
            for (const char* k : {"CF", "Fan", "Performance", "Interview", "TV"})
                Store().SetInt(k + std::to_string(i), 0);
        }
    }
}

void GroupChange::AlbumSetting() {
    const backend::Reply r = backend::Current().GetRowsSync("PhotoCardInform");
    // `k` runs over all rows and does not restart per album: if the third row read belongs to an
    // album "A", the key removed is "APCID2".
    std::size_t k = 0;
    for (const auto& row : r.Rows()) {
        const std::string id = backend::TextOf(row, "PhotoCard_ID");
        keys::PCLv(id).Delete();
        keys::PCStack(id).Delete();
        Store().DeleteKey(backend::TextOf(row, "Album_Name") + "PCID" + std::to_string(k++));
        backend::Current().DeleteSync("PhotoCardInform", backend::InDateOf(row));
    }
}
#endif
