// The store's files: the catalogue (store.json) and the pending-purchase file, either one from
// the input. A catalogue loads or is refused naming its file; a pending file keeps every line
// that is a receipt; a purchase approved on top is kept beside them across a restart, and every
// receipt the store signs verifies.
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzFolder.h"
#include "platform/backend.h"
#include "platform/store.h"

namespace {

// Stands in whenever the input goes to the pending file. It has to load and list a product: a
// refusal in such a run is a failure, and without a product the run ends before the purchase.
const char kCatalogue[] =
    R"({"products": [{"id": "item_shop_dia_100", "price": 1200, "goods": {"ResourceInform.Gem": 100}},
    {"id": "package_album02_01", "price": 4900, "goods": {"GiftList.Item_Gift_Perfume_01": 2}}]})";

// Keeps the order of the receipts, so two lists can be compared whole with ==.
std::vector<std::string> Texts(const std::vector<store::Receipt>& receipts) {
    std::vector<std::string> texts;
    for (const auto& r : receipts) texts.push_back(r.text);
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::filesystem::path& dir = fuzz::FreshFolder("store_files");
    const std::filesystem::path catalogue = dir / "store.json", pending = dir / "pending";
    const std::string_view rest = fuzz::Bytes(data + 1, size - 1);
    // The low bit decides: 0x01 makes the rest the catalogue and writes no pending file, 0x02
    // makes it the pending file beside kCatalogue.
    const bool fuzzCatalogue = data[0] & 1;
    fuzz::WriteFile(catalogue, fuzzCatalogue ? rest : std::string_view(kCatalogue));
    if (!fuzzCatalogue) fuzz::WriteFile(pending, rest);
    // One secret for the whole process: both stores below and the final check have to share it, or
    // the new receipt would not verify.
    static const backend::Secret secret = backend::NewSecret();

    std::vector<std::string> before;
    std::string product;
    try {
        store::TerminalStore shop(catalogue, secret, pending);
        before = Texts(shop.Pending());
        for (const store::Receipt& r : shop.Pending()) {
            // Reading must succeed, but the verdict of VerifyReceipt is dropped, since a line from
            // the input may carry any signature.
            fuzz::Require(backend::ReadReceipt(r.text).has_value(), "a kept line is a receipt");
            (void)backend::VerifyReceipt(secret, r.text);
        }
        for (const auto& p : backend::ReadStoreCatalogue(catalogue)) {
            fuzz::Require(shop.Sells(p.id), "the store sells what its catalogue lists");
            fuzz::Require(!shop.PriceText(p.id).empty(), "a product sold has a price");
            if (product.empty()) product = p.id;
        }
        // A catalogue may load and yet list nothing to buy.
        if (product.empty()) return 0;
        fuzz::Require(shop.Buy(product, "fuzz-account"), "a listed product can be bought");
        fuzz::Require(shop.Approve(), "a waiting purchase is approved");
    } catch (const std::runtime_error& e) {
        fuzz::Require(fuzzCatalogue, "a pending file never stops the store");
        fuzz::Require(std::string(e.what()).find("store.json") != std::string::npos,
                      "a refused catalogue names its file");
        return 0;
    }
    // The first store ended with the try block, so this one knows only what the files hold.
    store::TerminalStore again(catalogue, secret, pending);
    const std::vector<store::Receipt> now = again.Pending();
    fuzz::Require(now.size() == before.size() + 1, "a restart keeps every receipt and the new one");
    std::vector<std::string> kept = Texts(now);
    kept.pop_back();
    // With A and B kept before, now holds A, B and the new C; dropping C must leave A, B.
    fuzz::Require(kept == before, "the receipts kept before are kept in order");
    const auto made = backend::VerifyReceipt(secret, now.back().text);
    fuzz::Require(made && made->product == product && made->account == "fuzz-account",
                  "the new receipt verifies and names its product and account");
    return 0;
}
