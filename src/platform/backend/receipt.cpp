// Store receipts: texts signed with the install secret, as the ID tokens are; the payload is
// {"kind": "receipt", "product", "price", "time", "id", "account"}.
#include <cstring>
#include <stdexcept>

#include "platform/backend.h"
#include "platform/backend/signed_text.h"

namespace backend {

namespace {

// Limits the whole signed text, not just the payload inside it.
constexpr std::size_t kMaxReceiptBytes = 4096;

// The keys and types here must match what ParsePayload demands, or newly signed receipts would be
// refused.
std::string PayloadText(const ReceiptData& d) {
    return Json{{"kind", "receipt"}, {"product", d.product}, {"price", d.price},
                {"time", d.time},    {"id", d.id},           {"account", d.account}}
        .dump();
}

std::optional<ReceiptData> ParsePayload(const std::string& text) {
    Json p = Json::parse(text, nullptr, false);
    // ID tokens are signed with the same secret, so a good signature alone does not make a
    // receipt; the kind keeps the two apart.
    if (!p.is_object() || !p.contains("kind") || p["kind"] != "receipt") return std::nullopt;
    for (const char* k : {"product", "time", "id", "account"})
        if (!p.contains(k) || !p[k].is_string()) return std::nullopt;
    if (!p.contains("price") || !p["price"].is_number_integer()) return std::nullopt;
    ReceiptData d;
    d.product = p["product"];
    d.price = p["price"];
    d.time = p["time"];
    d.id = p["id"];
    d.account = p["account"];
    // An empty time or account is let through; only the id and product must have text.
    if (d.id.empty() || d.product.empty()) return std::nullopt;
    return d;
}

}  // namespace

std::string SignReceipt(const Secret& secret, const ReceiptData& data) {
    return signed_text::Sign(secret, PayloadText(data));
}

// The signature is checked first, so the payload is parsed only once it is known to come from a
// holder of the secret.
std::optional<ReceiptData> VerifyReceipt(const Secret& secret, const std::string& receipt) {
    auto payload = signed_text::Verified(secret, receipt, kMaxReceiptBytes);
    if (!payload) return std::nullopt;
    return ParsePayload(*payload);
}

// Needs no secret and checks no signature: the result is what the text claims, not proof of a
// purchase. Use VerifyReceipt where the answer matters.
std::optional<ReceiptData> ReadReceipt(const std::string& receipt) {
    if (receipt.size() > kMaxReceiptBytes) return std::nullopt;
    auto payload = signed_text::PayloadOf(receipt);
    if (!payload) return std::nullopt;
    return ParsePayload(*payload);
}

// Rewrites one payload field but keeps the old signature, so a receipt with a changed value still
// reads with ReadReceipt and fails VerifyReceipt. When the change cannot be made, the receipt
// comes back as it was.
std::string AlteredReceipt(const std::string& receipt, const std::string& field,
                           const std::string& value) {
    const auto dot = receipt.find('.');
    auto payload = signed_text::PayloadOf(receipt);
    if (!payload || dot == std::string::npos) return receipt;
    Json p = Json::parse(*payload, nullptr, false);
    if (!p.is_object()) return receipt;
    if (field == "price") {
        char* end = nullptr;
        const long long v = std::strtoll(value.c_str(), &end, 10);
        // The whole text must be a number, so "12x" is refused. Empty text needs its own test
        // because strtoll stops at its terminator, just as after a full parse.
        if (value.empty() || *end != '\0') return receipt;
        p["price"] = v;
    } else {
        // Stored as text, and a field the payload does not have is added.
        p[field] = value;
    }
    const std::string text = p.dump();
    // The tail from the dot on is carried over: "AAA.BBB" becomes the new payload followed by
    // ".BBB".
    return signed_text::ToBase64(text) + receipt.substr(dot);
}

}  // namespace backend

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace backend {

// A missing file means an empty catalogue, while a malformed one throws, naming the file and the
// product's position counted from 1. One bad entry rejects the whole file.
std::vector<StoreProduct> ReadStoreCatalogue(const std::filesystem::path& file) {
    std::vector<StoreProduct> out;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return out;
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto bad = [&](const std::string& why) {
        return std::runtime_error("store: " + file.string() + ": " + why);
    };
    Json j = Json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("products") || !j["products"].is_array())
        throw bad("needs a \"products\" array");
    std::size_t n = 0;
    for (const auto& e : j["products"]) {
        ++n;
        const std::string where = "product " + std::to_string(n);
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string() ||
            e["id"].get<std::string>().empty())
            throw bad(where + " needs an \"id\"");
        // The type is tested before the value is read as a number. A price of 0 passes; -1 and 9.5
        // do not.
        if (!e.contains("price") || !e["price"].is_number_integer() ||
            e["price"].get<long long>() < 0)
            throw bad(where + " needs a whole \"price\" of 0 or more");
        StoreProduct p;
        p.id = e["id"];
        p.price = e["price"];
        if (e.contains("goods")) {
            if (!e["goods"].is_object()) throw bad(where + ": \"goods\" is an object");
            for (auto it = e["goods"].begin(); it != e["goods"].end(); ++it) {
                // Unlike the price, a count of 0 is refused.
                if (!it.value().is_number_integer() || it.value().get<long long>() <= 0)
                    throw bad(where + ": the goods \"" + it.key() + "\" need a count above 0");
                p.goods.emplace_back(it.key(), it.value().get<std::int64_t>());
            }
        }
        // Ordered by key, so the result does not depend on the order in the file.
        std::sort(p.goods.begin(), p.goods.end());
        // Compares with the products accepted so far, so the error names the later of two entries
        // with one id.
        for (const auto& have : out)
            if (have.id == p.id) throw bad(where + " repeats the id " + p.id);
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace backend
