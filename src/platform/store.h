// In-app purchases: what the game asks of the platform's store, with the embedded default behind
// it, a stand-in that waits for the terminal (`store approve|cancel|fail`).
//
// A purchase: the game calls Buy(product, account); the answer (completed with a receipt,
// cancelled or failed) reaches the listener on the main thread. A completed purchase's receipt
// stays pending, across restarts, until the game calls Finish(id) after it has redeemed it with
// the service (backend::Client::RedeemReceipt); the game reads Pending() when it starts.
// Receipts are signed with the per-install secret (backend::SignReceipt); pending ones are kept
// in an owner-only file of the data folder. Nothing here logs a receipt.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace store {

enum class PurchaseState { Completed, Cancelled, Failed };

struct Receipt {
    backend::ReceiptData data;
    std::string text;  // the signed receipt the service verifies
};

struct PurchaseResult {
    PurchaseState state = PurchaseState::Failed;
    std::string product;
    std::optional<Receipt> receipt;  // Completed
    std::string message;             // Failed: why
};

class Store {
  public:
    using Listener = std::function<void(const PurchaseResult&)>;
    virtual ~Store() = default;
    // The product's price as the store shows it ("₩1,200"); empty for a product it does not sell.
    virtual std::string PriceText(const std::string& product) const = 0;
    virtual bool Sells(const std::string& product) const = 0;
    // Starts a purchase; false (nothing started) for a product it does not sell or while another
    // purchase waits.
    virtual bool Buy(const std::string& product, const std::string& account) = 0;
    virtual bool Waiting() const = 0;
    // Completed receipts not yet finished, oldest first.
    virtual std::vector<Receipt> Pending() const = 0;
    virtual void Finish(const std::string& receiptId) = 0;
    // One listener at a time (the game's grant manager); an expired owner hears nothing.
    void SetListener(std::weak_ptr<const void> owner, Listener listener) {
        owner_ = std::move(owner);
        listener_ = std::move(listener);
        hasOwner_ = !owner_.expired();
    }

  protected:
    void Tell(const PurchaseResult& result) {
        if (!listener_ || (hasOwner_ && owner_.expired())) return;
        Listener run = listener_;
        run(result);
    }

  private:
    std::weak_ptr<const void> owner_;
    Listener listener_;
    bool hasOwner_ = false;
};

// The embedded default: products and prices from content/Service/store.json; a purchase waits
// for Approve, Cancel or Fail (the terminal's words).
class TerminalStore : public Store {
  public:
    // `pendingFile` empty: pending receipts are kept in memory only (tests).
    TerminalStore(std::filesystem::path catalogue, backend::Secret secret,
                  std::filesystem::path pendingFile = {});

    std::string PriceText(const std::string& product) const override;
    bool Sells(const std::string& product) const override;
    bool Buy(const std::string& product, const std::string& account) override;
    bool Waiting() const override { return waiting_.has_value(); }
    const std::string& WaitingProduct() const;
    std::vector<Receipt> Pending() const override { return pending_; }
    void Finish(const std::string& receiptId) override;

    // The terminal's words. Each returns false when no purchase waits.
    bool Approve();
    bool Cancel();
    bool Fail();
    // Test words: the last finished receipt is handed over again (false: none); the next signed
    // receipt gets one payload field altered after signing.
    bool Replay();
    void Tamper(std::string field, std::string value);
    // The clock of the receipts' time (tests); the system clock until set.
    void SetClock(std::function<std::chrono::system_clock::time_point()> clock) {
        clock_ = std::move(clock);
    }

  private:
    struct Held {
        std::string product;
        std::string account;
    };
    void Save() const;
    void Load();
    std::vector<backend::StoreProduct> products_;
    backend::Secret secret_;
    std::filesystem::path pendingFile_;
    std::optional<Held> waiting_;
    std::vector<Receipt> pending_;
    std::optional<Receipt> lastFinished_;
    std::optional<std::pair<std::string, std::string>> tamper_;
    std::function<std::chrono::system_clock::time_point()> clock_;
};

// "₩" and the grouped price ("₩1,200"; "₩0" for 0).
std::string FormatPrice(std::int64_t price);
// "completed", "cancelled", "failed".
const char* StateName(PurchaseState s);

// The process-wide store the game uses; none installed: nullptr.
Store* Current();
void SetCurrent(Store* store);

}  // namespace store
