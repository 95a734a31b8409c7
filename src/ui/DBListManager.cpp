/*
 * Sends a row insert and follows it up: InsertCor sends, success goes to LogSet for an audit row,
 * and failure goes to ExitConfirm, which opens a popup and stores the insert in failed_.
 * Cancelling that popup takes its entry out and calls InsertCor again, so the cycle can repeat
 * until the insert succeeds or the player quits. Several failed inserts can wait at once;
 * exitPopUp is the one the back key answers.
 */
#include "ui/DBListManager.h"

#include <algorithm>

#include "ui/EffectSoundManager.h"
#include "ui/TextLookup.h"
#include "ui/UiKit.h"

namespace {

// Strings go in without JSON quotes and a null as empty text; a number such as 12 is dumped as
// "12".
std::string TextForm(const backend::Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
    if (v.is_null()) return "";
    return v.dump();
}

}  // namespace

void DBListManager::InsertDBManager(const std::string& tableName, const backend::Json& paramData,
                                    std::string operationId) {
    // These fields only mirror the latest call; a resend works from the copies kept with its
    // popup.
    insertTableName = tableName;
    insertParam = paramData;
    InsertCor(tableName, paramData, std::move(operationId));
}

void DBListManager::InsertCor(std::string tableName, backend::Json paramData,
                              std::string operationId) {
    backend::Write write = backend::Write::Insert(tableName, paramData);
    if (!operationId.empty()) write.operationId = operationId;
    backend::Current().Send(Life(), write,
                            [this, tableName, paramData, operationId](const backend::Reply& reply) {
                                if (reply.IsSuccess()) {
                                    LogSet(tableName, paramData);
                                } else {
                                    ExitConfirm(tableName, paramData, operationId);
                                }
                            });
}

void DBListManager::LogSet(const std::string& tableName, const backend::Json& paramData) {
    backend::Json log = {{"Action", "Get"}, {"Target", tableName}};
    int i = 0;
    // A row with count 3 and name "x" gives ParamKey0 "count", ParamData0 "3", ParamKey1 "name"
    // and ParamData1 "x".
    for (auto it = paramData.begin(); it != paramData.end(); ++it, ++i) {
        log["ParamKey" + std::to_string(i)] = it.key();
        log["ParamData" + std::to_string(i)] = TextForm(it.value());
    }
    backend::Current().InsertLog(backend::NoOwner, "BuyInform", log, [](const backend::Reply&) {});
}

void DBListManager::ExitConfirm(std::string tableName, backend::Json paramData,
                                std::string operationId) {
    const CSVTable textRows = CSVReader::Read("TableList/DT_Text_UI");
    engine::SceneObject* popup = ui::MakePopup(exitPref, exitParent);
    if (popup == nullptr) return;
    exitPopUp = popup;
    failed_.push_back({popup, std::move(tableName), std::move(paramData), std::move(operationId)});

    const auto texts = ui::TextsOf(popup);
    const char* const ids[] = {"ConfirmPopUp_Common_Title_Text", "System_MSS_6",
                               "ConfirmPopUp_Common_BtnCancle_Text",
                               "ConfirmPopUp_Common_BtnOK_Text"};
    for (std::size_t i = 0; i < 4 && i < texts.size(); ++i) {
        if (auto text = TextLookup::Find(textRows, ids[i])) texts[i]->text = *text;
    }
    const auto buttons = ui::ButtonsOf(popup);
    for (std::size_t i = 0; i < buttons.size() && i < 2; ++i) {
        // The popup is captured, not read from exitPopUp, so a button answers its own insert even
        // when a newer popup is open.
        buttons[i]->OnClick().Add([this, popup] { CancelPopup(popup); });
    }
    if (buttons.size() > 2) buttons[2]->OnClick().Add([this] { PopUpConfirm(); });
}

void DBListManager::PopUpCancel() {
    if (exitPopUp != nullptr) CancelPopup(exitPopUp);
}

void DBListManager::CancelPopup(engine::SceneObject* popup) {
    auto it = std::find_if(failed_.begin(), failed_.end(),
                           [popup](const FailedInsert& f) { return f.popup == popup; });
    if (it == failed_.end()) return;  // already answered
    // Moved out before the erase, since the resend below still needs the table, row and operation
    // id.
    FailedInsert failed = std::move(*it);
    failed_.erase(it);
    if (effectSoundManager != nullptr) effectSoundManager->SoundCheck("CancelPopUp");
    popup->Destroy();
    // the back key goes on to the popup opened before this one, if any is still open
    exitPopUp = failed_.empty() ? nullptr : failed_.back().popup;
    // Sent last, when the list and exitPopUp are settled, because another failure adds a new entry
    // and popup to them. The same operation id goes along.
    InsertCor(std::move(failed.table), std::move(failed.row), std::move(failed.operationId));
}

void DBListManager::PopUpConfirm() {
    if (effectSoundManager != nullptr) effectSoundManager->SoundCheck("ConfirmPopUp");
    engine::Quit();
}

void DBListManager::Update() {
    if (exitPopUp != nullptr && ui::BackOrBackspacePressed()) PopUpCancel();
}
