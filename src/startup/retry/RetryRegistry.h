#pragma once
// Which retry key re-runs which step: each owner registers its keys when its scene is built, so a
// new feature adds its rows without touching the dispatcher. A key with no owner in the scene
// re-runs nothing.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/culture.h"
#include "ui/RetryKeys.h"

enum class RetryArgType { Text, Integer, Date };

// One parameter of a step: the local-store key it is read back from, and its type.
struct RetryArg {
    std::string key;
    RetryArgType type = RetryArgType::Text;
};

// A step's arguments as read back from the store, in parameter order.
class RetryArgs {
  public:
    std::size_t Size() const { return values_.size(); }
    // Empty text / 0 when the index is out of range or the type differs.
    const std::string& Text(std::size_t i) const;
    int Integer(std::size_t i) const;
    // A date argument parsed from its stored text; none when unreadable.
    std::optional<culture::DateTime> Date(std::size_t i) const;
    // A secret the failing callback handed over in memory (the guest password), or empty.
    const std::string& Secret() const { return secret_; }
    // The write the failing callback sent, held in memory: a re-run sends exactly it again (same
    // operation id) instead of building it anew. None after a restart.
    const backend::Write* HeldWrite() const { return write_ ? &*write_ : nullptr; }

  private:
    friend class RetryRegistry;
    struct Value {
        RetryArgType type;
        std::string text;
        int integer = 0;
    };
    std::vector<Value> values_;
    std::string secret_;
    std::optional<backend::Write> write_;
};

using RetryStep = std::function<void(const RetryArgs&)>;

// The local store as the retry slot uses it.
class RetryStore {
  public:
    virtual ~RetryStore() = default;
    virtual std::string GetText(const std::string& key) = 0;
    virtual int GetInt(const std::string& key) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void SetText(const std::string& key, const std::string& value) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void Delete(const std::string& key) = 0;
};

// A failure as it stood when it reached an entry point: its key, the table it was handed to and
// its arguments' stored values. Kept so that a later failure cannot overwrite it before it runs.
struct PendingRetry {
    struct Stored {
        std::string key;
        RetryArgType type;
        bool present = false;
        std::string text;
        int integer = 0;
        bool operator==(const Stored&) const = default;
    };
    int table = 1;
    std::string key;
    std::vector<Stored> args;
    std::string secret;
    std::optional<backend::Write> write;

    // Same step with the same arguments (and the same write): re-running it once serves both.
    bool SameStep(const PendingRetry& o) const {
        const std::string id = write ? write->operationId : std::string();
        const std::string otherId = o.write ? o.write->operationId : std::string();
        return table == o.table && key == o.key && args == o.args && secret == o.secret &&
               id == otherId;
    }
};

class RetryRegistry {
  public:
    // False (and nothing changes) for a key already registered in any table, or a table not 1..3.
    bool Register(std::string key, int table, std::vector<RetryArg> args, RetryStep step);
    void Unregister(const std::string& key);
    bool Has(const std::string& key) const;
    // The table a key is registered in, 0 when none.
    int TableOf(const std::string& key) const;
    std::vector<std::string> Keys() const;
    // The argument keys of a registered key (empty when none).
    std::vector<RetryArg> ArgsOf(const std::string& key) const;

    // Reads "ConnectKey" and the arguments of its step (when table holds it) from the store.
    PendingRetry Capture(int table, RetryStore& store, std::string secret) const;
    // Puts a captured failure back into the store, as its callback had stored it.
    void Restore(const PendingRetry& p, RetryStore& store) const;
    // Compares "ConnectKey" with the keys of `table`; at a match reads its arguments back and runs
    // the step with the secret and write held for it. False when nothing ran.
    bool Dispatch(int table, RetryStore& store, const std::string& secret,
                  const std::optional<backend::Write>& write = std::nullopt) const;

  private:
    struct Entry {
        int table;
        std::vector<RetryArg> args;
        RetryStep step;
    };
    std::map<std::string, Entry> entries_;
};

// What the scheme needs of its scene: the store, a one-frame wait and the retry popup.
class RetrySceneHost {
  public:
    virtual ~RetrySceneHost() = default;
    virtual RetryStore& Store() = 0;
    // Runs `run` one frame later (nothing when the scene ends first).
    virtual void AfterOneFrame(std::function<void()> run) = 0;
    // Shows the retry popup `id` ("System_MSS_38"); its second button calls `onRetry`.
    virtual void OpenRetryPopup(int id, std::function<void()> onRetry) = 0;
    virtual void CloseRetryPopup(int id) = 0;
};

// The retry slot's counting: two silent retries one frame after a failure, then the retry popup.
// Every failure is captured when it arrives, so one arriving while another waits is queued, not
// lost; a failure re-runs its step once (identical pending failures are merged).
class RetryScheme {
  public:
    RetryScheme(const RetryRegistry& registry, RetrySceneHost& host)
        : registry_(registry), host_(host) {}

    // The guest password of the failure about to be reported; kept in memory with that step only.
    void HoldSecret(std::string secret) { heldSecret_ = std::move(secret); }
    // The write of the failure about to be reported; kept in memory with that step only.
    void HoldWrite(backend::Write write) { heldWrite_ = std::move(write); }
    // Entry point of table 1..3 (ReconnectSet, ReconnectSet2, ReconnectSet3).
    void Failure(int table);
    // Dispatcher of table 1..3 (ConfirmBu, ConfirmBu2, ConfirmBu3): closes the newest retry popup
    // and re-runs its step, or with none open, the step named by "ConnectKey".
    void Confirm(int table);
    // The busy popup replaces every retry popup.
    void CloseAllPopups();

    std::size_t QueuedCount() const { return queued_.size(); }
    std::size_t OpenPopupCount() const { return popups_.size(); }

  private:
    void RunNextQueued();
    void RetryFromPopup(int id);
    void Run(const PendingRetry& p);

    const RetryRegistry& registry_;
    RetrySceneHost& host_;
    std::string heldSecret_;
    std::optional<backend::Write> heldWrite_;
    std::vector<PendingRetry> queued_;
    std::map<int, PendingRetry> popups_;  // by popup id, newest last
    int nextPopup_ = 1;
};
