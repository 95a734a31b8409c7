/*
 * Waits ten seconds after the start, asks the service once about the access token, and on a "401"
 * reply builds a popup whose first two buttons quit the game. The text table is parsed at the
 * first lookup and kept for later ones.
 */
#include "startup/LoginCheckManager.h"

#include "platform/backend.h"

void LoginCheckManager::Start() { loofCor = StartTask(LoginCheck()); }

engine::Task LoginCheckManager::LoginCheck() {
    co_await engine::WaitSeconds{10};
    backend::Current().CheckToken(Life(), [this](const backend::Reply& reply) {
        // Only an expired token matters; every other answer leaves the game running.
        if (reply.GetStatusCode() == "401") ShowExpired();
    });
}

void LoginCheckManager::PopUpDown() { engine::Quit(); }

std::string LoginCheckManager::TextOf(const std::string& id) {
    // An unreadable file is parsed as empty text, so the failure shows up as a missing ID below.
    if (!textUIData) textUIData = CSVReader::Parse(engine::LoadText("TableList/DT_Text_UI").value_or(""));
    const CSVRow* row = CSVReader::Find(*textUIData, "ID", id);
    if (!row) {
        engine::Log("LoginCheckManager: no text ", id);
        return {};
    }
    std::string text = row->Text("Lang_Ko");
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.erase(text.begin());
    while (!text.empty() && blank(text.back())) text.pop_back();
    // The search goes on two characters past the hit, just behind the inserted "\r\n": in "a<br>b"
    // the hit is at 1 and the next search starts at 3.
    for (std::size_t at = text.find("<br>"); at != std::string::npos; at = text.find("<br>", at + 2))
        text.replace(at, 4, "\r\n");
    return text;
}

void LoginCheckManager::ShowExpired() {
    // One popup at a time; without a template nothing is shown.
    if (!infoPref || infoPopUp) return;
    engine::SceneObject& popup = engine::Instantiate(infoPref, prefParent);
    popup.SetActive(true);
    if (auto* rect = popup.Get<engine::Rect>()) rect->scale = 1;
    infoPopUp = &popup;
    const auto texts = popup.GetAllInChildren<engine::Text>();
    if (texts.size() >= 2) texts[1]->text = TextOf("System_MSS_39");
    const auto buttons = popup.GetAllInChildren<engine::Button>();
    for (std::size_t i = 0; i < buttons.size() && i < 2; ++i)
        buttons[i]->OnClick().Add([this] { PopUpDown(); });
}
