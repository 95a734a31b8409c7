/*
 * Checks the access token once, ten seconds after the start, and stays silent unless the reply is
 * Unauthorized. That reply leads to ShowExpired, which fills a popup from the lazily loaded text
 * table and wires its buttons to quit.
 */
#include "startup/guards/LoginCheckManager.h"

#include "platform/backend.h"
#include "ui/TextLookup.h"
#include "ui/UiKit.h"

void LoginCheckManager::Start() { loofCor = StartTask(LoginCheck()); }

engine::Task LoginCheckManager::LoginCheck() {
    co_await engine::WaitSeconds{10};
    backend::Current().CheckToken(Life(), [this](const backend::Reply& reply) {
        // Only an expired token matters; every other answer leaves the game running.
        if (reply.Is(backend::ReplyKind::Unauthorized)) ShowExpired();
    });
}

void LoginCheckManager::PopUpDown() { engine::Quit(); }

std::string LoginCheckManager::TextOf(const std::string& id) {
    // Loaded on the first lookup only; later calls reuse the parsed table.
    if (!textUIData)
        textUIData =
            CSVReader::Parse(engine::LoadText(std::string(TextLookup::kTable)).value_or(""));
    const std::optional<std::string> text = TextLookup::Find(*textUIData, id);
    if (!text) {
        engine::Log("LoginCheckManager: no text ", id);
        return {};
    }
    // Trimming comes first, so whatever Breaks puts at either end of the text stays.
    return TextLookup::Breaks(std::string(ui::Trim(*text, ui::Spaces::Unicode)));
}

void LoginCheckManager::ShowExpired() {
    if (!infoPref || infoPopUp) return;
    engine::SceneObject& popup = engine::Instantiate(infoPref, prefParent);
    ui::ShowPopup(popup);
    infoPopUp = &popup;
    const auto texts = popup.GetAllInChildren<engine::Text>();
    // The message goes into the second text; a popup with fewer keeps its own wording.
    if (texts.size() >= 2) texts[1]->text = TextOf("System_MSS_39");
    const auto buttons = popup.GetAllInChildren<engine::Button>();
    for (std::size_t i = 0; i < buttons.size() && i < 2; ++i)
        buttons[i]->OnClick().Add([this] { PopUpDown(); });
}
