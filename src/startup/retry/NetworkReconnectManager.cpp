/*
 * Handles failed service calls by letting the player retry them from a popup. The functions in
 * `retry` sort a reply: success clears the count, Busy leads to a popup that quits, and other
 * failures reach the scheme through one of three entry points chosen by table. Each entry point
 * first checks whether the whole service is down, which replaces the retry popups with one leading
 * back to the title. `retryPopups_` ties the scheme's ids to their popups, while `infoPopUp` holds
 * the latest retry or busy popup.
 */
#include "startup/retry/NetworkReconnectManager.h"

#include <algorithm>

#include "startup/retry/RetryCatalog.h"
#include "ui/CSVReader.h"
#include "ui/PopupTemplates.h"
#include "ui/UiKit.h"

// Lets the retry code use the engine's store through the RetryStore interface. It asks for
// engine::Store() on each call and keeps nothing itself.
class NetworkReconnectManager::StoreView : public RetryStore {
  public:
    std::string GetText(const std::string& key) override { return engine::Store().GetText(key); }
    int GetInt(const std::string& key) override { return engine::Store().GetInt(key); }
    bool HasKey(const std::string& key) override { return engine::Store().HasKey(key); }
    void SetText(const std::string& key, const std::string& value) override {
        engine::Store().SetText(key, value);
    }
    void SetInt(const std::string& key, int value) override { engine::Store().SetInt(key, value); }
    void Delete(const std::string& key) override { engine::Store().DeleteKey(key); }
};

NetworkReconnectManager::NetworkReconnectManager()
    : store_(std::make_unique<StoreView>()), scheme_(registry_, *this) {}

NetworkReconnectManager::~NetworkReconnectManager() = default;

bool NetworkReconnectManager::Register(std::string key, int table, std::vector<RetryArg> args,
                                       RetryStep step) {
    return registry_.Register(std::move(key), table, std::move(args), std::move(step));
}

// For steps that need no arguments: the step is wrapped in a function that ignores them.
bool NetworkReconnectManager::Register(std::string key, int table, std::function<void()> step) {
    // An empty step is handed on as null. Wrapped, it would look like a usable step and throw when
    // called.
    if (!step) return registry_.Register(std::move(key), table, {}, nullptr);
    return registry_.Register(std::move(key), table, {},
                              [step = std::move(step)](const RetryArgs&) { step(); });
}

void NetworkReconnectManager::Unregister(const std::string& key) { registry_.Unregister(key); }

void NetworkReconnectManager::HoldSecret(std::string secret) {
    scheme_.HoldSecret(std::move(secret));
}

void NetworkReconnectManager::HoldWrite(backend::Write write) {
    scheme_.HoldWrite(std::move(write));
}

// The number given to the scheme here must match the one in the ConfirmBu function of the same
// suffix. Nothing is counted while the service is down.
void NetworkReconnectManager::ReconnectSet() {
    if (!ServerDown()) scheme_.Failure(1);
}
void NetworkReconnectManager::ReconnectSet2() {
    if (!ServerDown()) scheme_.Failure(2);
}
void NetworkReconnectManager::ReconnectSet3() {
    if (!ServerDown()) scheme_.Failure(3);
}

// Returns true whenever the service is down, even if no popup can be shown, so callers skip the
// retry. An open popup is not built twice.
bool NetworkReconnectManager::ServerDown() {
    if (!backend::HasCurrent() || !backend::Current().IsServiceDown()) return false;
    if (serverDownPopUp != nullptr || prefParent == nullptr) return true;
    scheme_.CloseAllPopups();
    // The busy popup is not in `retryPopups_`, so it has to be removed through this pointer.
    if (infoPopUp) {
        engine::Destroy(infoPopUp);
        infoPopUp = nullptr;
    }
    retry::ResetConnectCount();
    serverDownPopUp = &engine::Instantiate(ui::ServerDownPopupTemplate(), prefParent);
    ui::ShowPopup(*serverDownPopUp);
    // the title asks the service for its status again and shows what it says
    ui::AddNthButtonAction(serverDownPopUp, 0, [] { engine::LoadScene("LoginStart"); });
    return true;
}

void NetworkReconnectManager::ConfirmBu() { scheme_.Confirm(1); }
void NetworkReconnectManager::ConfirmBu2() { scheme_.Confirm(2); }
void NetworkReconnectManager::ConfirmBu3() { scheme_.Confirm(3); }

void NetworkReconnectManager::DelaySet() { RunTask(DelayCor()); }

// Waits a second, then closes what is open before building the busy popup. If the popup cannot be
// made, the old ones are gone and nothing takes their place.
engine::Task NetworkReconnectManager::DelayCor() {
    co_await engine::WaitSeconds(1.0f);
    // The busy popup replaces any retry popup; the retry slot stays as it is.
    scheme_.CloseAllPopups();
    if (infoPopUp) {
        engine::Destroy(infoPopUp);
        infoPopUp = nullptr;
    }
    engine::SceneObject* popup = MakePopup();
    if (!popup) co_return;
    infoPopUp = popup;
    ui::SetNthText(popup, 1, kBusyText);
    // Both buttons do the same: close the popup and quit the game.
    ui::AddNthButtonAction(popup, 0, [this] { PopUpDown(); });
    ui::AddNthButtonAction(popup, 1, [this] { PopUpDown(); });
}

void NetworkReconnectManager::PopUpDown() {
    if (infoPopUp) {
        engine::Destroy(infoPopUp);
        infoPopUp = nullptr;
    }
    engine::Quit();
}

// `run` is taken by value so the coroutine owns it while suspended; a reference could dangle by
// the next frame.
engine::Task NetworkReconnectManager::DelaySetCor(std::function<void()> run) {
    co_await engine::NextFrame();
    run();
}

RetryStore& NetworkReconnectManager::Store() { return *store_; }

void NetworkReconnectManager::AfterOneFrame(std::function<void()> run) {
    RunTask(DelaySetCor(std::move(run)));
}

// Returns null without a template or a parent, so callers must test the result.
engine::SceneObject* NetworkReconnectManager::MakePopup() {
    if (!infoPref || !prefParent) return nullptr;
    engine::SceneObject& popup = engine::Instantiate(infoPref, prefParent);
    ui::ShowPopup(popup);
    return &popup;
}

const std::string* NetworkReconnectManager::RetryText() {
    if (!textRead_) {
        // Set before the search, so a missing row is not looked for again; the text is parsed at
        // most once per manager.
        textRead_ = true;
        CSVTable rows = CSVReader::Parse(ui::LoadTextAsset("TableList/DT_Text_UI"));
        if (const CSVRow* row = CSVReader::Find(rows, "ID", "System_MSS_38")) {
            retryText_ = row->Text("Lang_Ko");
            hasRetryText_ = true;
        }
    }
    return hasRetryText_ ? &retryText_ : nullptr;
}

void NetworkReconnectManager::OpenRetryPopup(int id, std::function<void()> onRetry) {
    engine::SceneObject* popup = MakePopup();
    if (!popup) return;
    infoPopUp = popup;  // a popup already open stays on screen
    // Recorded by id because several can be open at once, and `infoPopUp` only knows the newest.
    retryPopups_.emplace_back(id, popup);
    if (const std::string* text = RetryText()) ui::SetNthText(popup, 1, *text);
    // The first button keeps whatever the template gives it.
    ui::AddNthButtonAction(popup, 1, std::move(onRetry));
}

// An unknown id does nothing, which covers popups that could not be made.
void NetworkReconnectManager::CloseRetryPopup(int id) {
    auto it = std::find_if(retryPopups_.begin(), retryPopups_.end(),
                           [id](const auto& p) { return p.first == id; });
    if (it == retryPopups_.end()) return;
    // Copied out first, as erase makes the iterator invalid.
    engine::SceneObject* popup = it->second;
    retryPopups_.erase(it);
    // Cleared only if it is this popup. With 1 and 2 open, closing 1 leaves the pointer on 2.
    if (popup == infoPopUp) infoPopUp = nullptr;
    engine::Destroy(popup);
}

namespace retry {

NetworkReconnectManager& AddReconnectManager(engine::Scene& scene, engine::SceneObject& popups) {
    auto& net = scene.CreateObject("NetworkReconnectManager").Add<NetworkReconnectManager>();
    net.infoPref = ui::InfoPopupTemplate();
    net.prefParent = &popups;
    return net;
}

// Connects the scene's hooks to a new manager. The lambdas hold a plain pointer, so they must not
// run after the manager is destroyed.
NetworkReconnectManager& AddRetry(engine::Scene& scene, ui::SceneWiring& wiring) {
    NetworkReconnectManager& net = AddReconnectManager(scene, wiring.PopupParent());
    NetworkReconnectManager* retry = &net;
    wiring.net = retry;
    wiring.retry.reconnectSet3 = [retry] { retry->ReconnectSet3(); };
    wiring.retry.delaySet = [retry] { retry->DelaySet(); };
    wiring.retry.registerStep = [retry](const BadgeRetryStep& row) {
        retry->Register(row.key, row.table, row.step);
    };
    return net;
}

// Only a success of the call that failed last resets the count; a success under another key leaves
// it.
void ClearRetryCount(std::string_view key) {
    if (ConnectKey() == key) ResetConnectCount();
}

// Busy returns before the key is recorded or arguments are stored, so it leaves the retry state
// alone. For other failures both happen even when `net` is null.
void Fail(NetworkReconnectManager* net, const backend::Reply& r, std::string_view key, int table,
          const backend::Write* write, const std::function<void()>& storeArgs) {
    if (r.Is(backend::ReplyKind::Busy)) {
        if (net) net->DelaySet();
        return;
    }
    SetConnectKey(key);
    if (storeArgs) storeArgs();
    if (!net) return;
    // Must come before the ReconnectSet call, so the scheme already holds the write when the
    // failure is reported.
    if (write) net->HoldWrite(*write);
    // Any table other than 1 or 3 takes the second path.
    if (table == 1)
        net->ReconnectSet();
    else if (table == 3)
        net->ReconnectSet3();
    else
        net->ReconnectSet2();
}

// True tells the caller to stop, as the failure has already been passed on; false means the reply
// can be used.
bool Failed(NetworkReconnectManager* net, const backend::Reply& r, std::string_view key,
            int table) {
    if (r.IsSuccess()) {
        ClearRetryCount(key);
        return false;
    }
    Fail(net, r, key, table);
    return true;
}

}  // namespace retry
