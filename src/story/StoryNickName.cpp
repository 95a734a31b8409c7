// The producer's name, asked in a story: checked, confirmed, saved to the player's row and the
// local store, then registered as the service nickname (with added digits while it is taken).
#include "game/SharedKeys.h"
#include "platform/culture.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "story/Live2DStorys.h"
#include "story/StoryKeys.h"
#include "ui/EffectSoundManager.h"
#include "ui/UiKit.h"

namespace {

const char* const kBadName = "특수문자는 사용불가 및 10글자 이내로 작성해주세요.";

}  // namespace

// The handler registered here is how a failed save or registration comes back to NickNameSet, so
// this has to run before a name is sent.
void Live2DStorys::RegisterRetry(NetworkReconnectManager& retry) {
    net = &retry;
    retry.Register(kRetryKey, 3, {},
                   [this](const RetryArgs& args) { NickNameSet(args.HeldWrite()); });
}

// A name of one code point or none is ignored without a message. An accepted name is only stored
// in NickTx and shown for confirmation; NickConfirm reads it from there and sends it.
void Live2DStorys::InputNickNameSetting() {
    const std::string name = idKeyTx ? idKeyTx->Text() : std::string();
    if (culture::CodePointLength(name) <= 1) return;
    if (!culture::IsNickname(name)) {
        if (nickNameCheckTx) nickNameCheckTx->text = kBadName;
        return;
    }
    if (nickNameCheckTx) nickNameCheckTx->text = "";
    keys::NickTx.Set(name);
    if (textUi_.empty()) textUi_ = CSVReader::Read("TableList/DT_Text_UI");
    auto text = [this](const char* id) {
        const CSVRow* row = CSVReader::Find(textUi_, "ID", id);
        return row ? row->Text("Lang_Ko") : std::string();
    };
    // Entering a name again replaces the earlier popup, so two never stand at once.
    if (confirmObj_) confirmObj_->Destroy();
    engine::SceneObject* popup = ui::MakePopup(confirmPref, confirmParent);
    if (!popup) return;
    confirmObj_ = engine::Handle<engine::SceneObject>(popup);
    ui::SetNthText(popup, 0, text("ConfirmPopUp_Common_Title_Text"));
    ui::SetNthText(popup, 1, name + " " + text("System_MSS_19"));
    ui::SetNthText(popup, 2, text("ConfirmPopUp_Live_BtnCancle_Text"));
    ui::SetNthText(popup, 3, text("ConfirmPopUp_Common_BtnOK_Text"));
    // The numbers follow the order of the buttons in the popup: the first two both cancel, the
    // third confirms.
    ui::AddNthButtonAction(popup, 0, [this] { NickCancel(); });
    ui::AddNthButtonAction(popup, 1, [this] { NickCancel(); });
    ui::AddNthButtonAction(popup, 2, [this] { NickConfirm(); });
}

void Live2DStorys::NickCancel() {
    if (effectSoundManager) effectSoundManager->SoundCheck("CancelPopUp");
    if (confirmObj_) confirmObj_->Destroy();
    confirmObj_.Reset();
}

void Live2DStorys::NickConfirm() {
    if (effectSoundManager) effectSoundManager->SoundCheck("ConfirmPopUp");
    if (confirmObj_) confirmObj_->Destroy();
    confirmObj_.Reset();
    // The popup closes in any case, but a second save is not sent while one awaits its reply.
    if (updateInFlight_) return;
    const std::string name = keys::NickTx.Get();
    SendNickUpdate(backend::Write::Update("ProducerInform", keys::PlayUserIndate.Get(),
                                          {{"UserNickName", name}}));
}

// The row update carries its operation id: a re-send after a lost reply applies it once.
void Live2DStorys::SendNickUpdate(backend::Write write) {
    if (!backend::HasCurrent()) return;
    updateInFlight_ = true;
    backend::Current().Send(Life(), write, [this, write](const backend::Reply& reply) {
        updateInFlight_ = false;
        if (!reply.IsSuccess()) {
            // Except when busy, the same write is held with its operation id, so that NickNameSet
            // can send it again.
            if (!reply.Is(backend::ReplyKind::Busy) && net) net->HoldWrite(write);
            retry::Failed(net, reply, kRetryKey, 3);
            return;
        }
        retry::ClearRetryCount(kRetryKey);
        // The name comes from the write that succeeded, because NickTx may hold a newer entry by
        // the time a re-send is answered.
        const std::string name = write.args.value("columns", backend::Json::object())
                                     .value("UserNickName", keys::NickTx.Get());
        keys::FirstLogin.Delete();
        keys::StoryKey.Delete();
        keys::UserNickName.Set(name);
        ui::SetActive(nickNamePopUp, false);
        // A nameLine_ of -1 means that no line waits for the name; resetting it afterwards lets
        // the line resume only once.
        if (nameLine_ >= 0) RunTask(BGSetting(nameLine_));
        nameLine_ = -1;
        if (nickNameTx) nickNameTx->text = name;
        // Each saved name starts with its full allowance of added digits.
        addedDigits_ = 0;
        CreateNickName(name);
    });
}

// lastTried_ keeps the name with its added digits, so a retry goes on from there. The digits go
// only to the service nickname; the player's row and UserNickName keep the name as typed.
void Live2DStorys::CreateNickName(std::string name) {
    if (!backend::HasCurrent()) return;
    lastTried_ = name;
    registering_ = true;
    backend::Current().CreateNickname(Life(), name, [this, name](const backend::Reply& reply) {
        registering_ = false;
        if (reply.IsSuccess()) {
            retry::ClearRetryCount(kRetryKey);
            retry::ResetConnectCount();
            return;
        }
        // a name taken gets one more digit, three at most; anything else tries the same again
        if (reply.Is(backend::ReplyKind::Conflict) && addedDigits_ < kMaxAddedDigits) {
            ++addedDigits_;
            // The digits pile up: Star may become Star4, then Star47, then Star471. A conflict
            // after that goes to the common retry handling.
            CreateNickName(name + std::to_string(engine::Random().Range(0, 10)));
            return;
        }
        retry::Failed(net, reply, kRetryKey, 3);
    });
}

// A held row update goes first, since its success starts the registration itself. Otherwise the
// last tried name is registered again, unless a request is still running.
void Live2DStorys::NickNameSet(const backend::Write* held) {
    if (held && held->op == "Update") {
        SendNickUpdate(*held);
        return;
    }
    if (!lastTried_.empty() && !registering_) CreateNickName(lastTried_);
}
