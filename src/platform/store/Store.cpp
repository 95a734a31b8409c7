/*
 * Holds at most one purchase at a time and turns it into a signed receipt once the terminal
 * approves it. The receipt joins the pending list, the list is saved, and only then is the
 * listener told; Finish takes it off the list and saves again. The constructor reloads the saved
 * list, so with a pending file receipts outlive the process. Cancel and Fail drop the held
 * purchase and tell the listener without touching the list.
 */
#include "platform/store.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/backend/durable_file.h"
#include "platform/culture.h"

namespace store {

namespace {

Store* g_current = nullptr;

// Sixteen random bytes give 32 hex characters; the buffer has one more for the terminator.
// sodium_init may be called repeatedly and is negative only on failure.
std::string NewReceiptId() {
    if (sodium_init() < 0) throw std::runtime_error("store: libsodium failed to initialise");
    unsigned char b[16];
    randombytes_buf(b, sizeof b);
    char hex[sizeof b * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, b, sizeof b);
    return hex;
}

}  // namespace

std::string FormatPrice(std::int64_t price) {
    return "₩" + (price == 0 ? std::string("0") : culture::FormatGrouped(price));
}

const char* StateName(PurchaseState s) {
    switch (s) {
        case PurchaseState::Completed:
            return "completed";
        case PurchaseState::Cancelled:
            return "cancelled";
        case PurchaseState::Failed:
            return "failed";
    }
    return "failed";
}

Store* Current() { return g_current; }
void SetCurrent(Store* store) { g_current = store; }

TerminalStore::TerminalStore(std::filesystem::path catalogue, backend::Secret secret,
                             std::filesystem::path pendingFile)
    : products_(backend::ReadStoreCatalogue(catalogue)),
      secret_(std::move(secret)),
      pendingFile_(std::move(pendingFile)) {
    Load();
}

std::string TerminalStore::PriceText(const std::string& product) const {
    for (const auto& p : products_)
        if (p.id == product) return FormatPrice(p.price);
    return {};
}

bool TerminalStore::Sells(const std::string& product) const {
    for (const auto& p : products_)
        if (p.id == product) return true;
    return false;
}

bool TerminalStore::Buy(const std::string& product, const std::string& account) {
    if (waiting_ || !Sells(product)) return false;
    waiting_ = Held{product, account};
    return true;
}

// The reference points into the held purchase and dies when Approve, Cancel or Fail resets it.
const std::string& TerminalStore::WaitingProduct() const {
    static const std::string none;
    return waiting_ ? waiting_->product : none;
}

bool TerminalStore::Approve() {
    if (!waiting_) return false;
    const Held w = std::move(*waiting_);
    // Cleared before the listener runs, so the listener can start the next purchase from inside
    // its call.
    waiting_.reset();
    Receipt r;
    r.data.product = w.product;
    for (const auto& p : products_)
        if (p.id == w.product) r.data.price = p.price;
    r.data.time = backend::FormatUtc(clock_ ? clock_() : std::chrono::system_clock::now());
    r.data.id = NewReceiptId();
    r.data.account = w.account;
    r.text = backend::SignReceipt(secret_, r.data);
    if (tamper_) {
        r.text = backend::AlteredReceipt(r.text, tamper_->first, tamper_->second);
        // The data follows the altered text, so an altered id is the one Finish must be given.
        // Text that cannot be read back leaves the data as signed.
        if (auto altered = backend::ReadReceipt(r.text)) r.data = *altered;
        tamper_.reset();
    }
    pending_.push_back(r);
    Save();
    Tell({PurchaseState::Completed, r.data.product, r, {}});
    return true;
}

bool TerminalStore::Cancel() {
    if (!waiting_) return false;
    const std::string product = waiting_->product;
    waiting_.reset();
    Tell({PurchaseState::Cancelled, product, std::nullopt, {}});
    return true;
}

bool TerminalStore::Fail() {
    if (!waiting_) return false;
    const std::string product = waiting_->product;
    waiting_.reset();
    Tell({PurchaseState::Failed, product, std::nullopt, "the store could not complete it"});
    return true;
}

void TerminalStore::Finish(const std::string& receiptId) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->data.id != receiptId) continue;
        // Copied for Replay before erase invalidates the iterator, which is also why the loop ends
        // here. An unknown id changes nothing.
        lastFinished_ = *it;
        pending_.erase(it);
        Save();
        return;
    }
}

bool TerminalStore::Replay() {
    if (!lastFinished_) return false;
    const Receipt r = *lastFinished_;
    pending_.push_back(r);
    Save();
    Tell({PurchaseState::Completed, r.data.product, r, {}});
    return true;
}

void TerminalStore::Tamper(std::string field, std::string value) {
    tamper_ = std::make_pair(std::move(field), std::move(value));
}

// One receipt text a line, written to a temporary owner-only file and renamed into place.
void TerminalStore::Save() const {
    if (pendingFile_.empty()) return;
    std::string text;
    for (const auto& r : pending_) text += r.text + "\n";
    const std::filesystem::path tmp = pendingFile_.string() + ".tmp";
    ::unlink(tmp.c_str());
    // O_EXCL refuses a name that is still taken, so the owner-only mode applies to a file created
    // here.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw std::runtime_error("store: cannot write " + tmp.string() + ": " +
                                 std::strerror(errno));
    std::size_t done = 0;
    bool ok = true;
    // write may take fewer bytes than asked, so the loop goes on from done and repeats a call that
    // a signal interrupted.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Placed first in each expression, fsync and close run even after a failed write. The data
    // must reach the disk before the rename, or a crash could leave the final name with incomplete
    // content.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), pendingFile_.c_str()) != 0) {
        ::unlink(tmp.c_str());
        throw std::runtime_error("store: cannot write " + pendingFile_.string());
    }
    if (!backend::SyncFolderOf(pendingFile_))
        throw std::runtime_error("store: cannot sync the folder of " + pendingFile_.string());
}

// A line that is no receipt (a damaged file) is skipped; the service would refuse it anyway.
void TerminalStore::Load() {
    if (pendingFile_.empty()) return;
    // A file that does not exist yet gives a failed stream, and the loop reads nothing.
    std::ifstream in(pendingFile_);
    std::string line;
    while (std::getline(in, line)) {
        auto data = backend::ReadReceipt(line);
        if (!data) continue;
        pending_.push_back({*data, line});
    }
}

}  // namespace store
