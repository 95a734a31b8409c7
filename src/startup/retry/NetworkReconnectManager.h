#pragma once
// The retry and reconnect scheme of one scene. A failed backend call stores its retry key (and
// arguments) in the local store and enters here; the step is re-run silently twice, one frame
// after each failure, then the retry popup offers it again. Status "403" gets the busy popup,
// whose buttons quit. Owners register their retry keys when their scene is built.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "startup/retry/RetryRegistry.h"
#include "ui/RetryKeys.h"
#include "ui/SceneWiring.h"

class NetworkReconnectManager : public engine::Behaviour, private RetrySceneHost {
  public:
    NetworkReconnectManager();
    ~NetworkReconnectManager() override;

    // Scene wiring.
    engine::Template infoPref;
    engine::SceneObject* prefParent = nullptr;

    // The popup made most recently, or none.
    engine::SceneObject* infoPopUp = nullptr;

    // Registry of this scene's retry keys.
    bool Register(std::string key, int table, std::vector<RetryArg> args, RetryStep step);
    bool Register(std::string key, int table, std::function<void()> step);
    void Unregister(const std::string& key);
    const RetryRegistry& Registry() const { return registry_; }

    // The guest password of the failure about to be reported: held in memory with that pending
    // step only, handed to the step as RetryArgs::Secret(), never stored.
    void HoldSecret(std::string secret);
    // The write of the failure about to be reported: held in memory with that pending step only
    // and handed to the step as RetryArgs::HeldWrite(), so a re-run re-sends it unchanged.
    void HoldWrite(backend::Write write);

    // Failure entry points of tables 1, 2 and 3. While the service says it is down, no step is
    // re-run: the server-down popup shows once, and its button returns to the title.
    void ReconnectSet();
    void ReconnectSet2();
    void ReconnectSet3();
    // Dispatchers of tables 1, 2 and 3: close the retry popup and re-run the step.
    void ConfirmBu();
    void ConfirmBu2();
    void ConfirmBu3();
    // Busy entry point: the busy popup after one second of game time.
    void DelaySet();
    engine::Task DelayCor();
    // Destroys the popup and quits the application.
    void PopUpDown();

    // The fixed text of the busy popup.
    static constexpr const char* kBusyText = "네크워크 안정화를 위해 잠시 뒤에 접속부탁드립니다.";

    // The server-down popup, once shown.
    engine::SceneObject* serverDownPopUp = nullptr;

  private:
    engine::Task DelaySetCor(std::function<void()> run);
    bool ServerDown();

    // RetrySceneHost
    RetryStore& Store() override;
    void AfterOneFrame(std::function<void()> run) override;
    void OpenRetryPopup(int id, std::function<void()> onRetry) override;
    void CloseRetryPopup(int id) override;

    engine::SceneObject* MakePopup();
    const std::string* RetryText();

    class StoreView;
    std::unique_ptr<StoreView> store_;
    RetryRegistry registry_;
    RetryScheme scheme_;
    std::vector<std::pair<int, engine::SceneObject*>> retryPopups_;
    bool textRead_ = false;
    std::string retryText_;
    bool hasRetryText_ = false;
};

namespace retry {

// The scene's retry scheme, its popups under `popups`.
NetworkReconnectManager& AddReconnectManager(engine::Scene& scene, engine::SceneObject& popups);
// The same under the wiring's popup parent; fills the wiring's retry hooks, so the parts added
// after it fail into this scheme and register their steps with it.
NetworkReconnectManager& AddRetry(engine::Scene& scene, ui::SceneWiring& wiring);

// A success of the step `key` clears the retry slot's count only when the slot holds that step,
// so it never resets another step's count.
void ClearRetryCount(std::string_view key);
// The one failure road of a step: a busy service gets the busy popup; any other failure stores
// `key` in the retry slot, then the step's arguments (`storeArgs`), holds `write` (the write the
// re-run sends again unchanged) and enters table `table` (1, 2 or 3; any other enters 2).
void Fail(NetworkReconnectManager* net, const backend::Reply& r, std::string_view key, int table,
          const backend::Write* write = nullptr, const std::function<void()>& storeArgs = {});
// The same for a step's reply: a success clears its count and answers false; a failure takes the
// road above and answers true.
bool Failed(NetworkReconnectManager* net, const backend::Reply& r, std::string_view key, int table);

}  // namespace retry
