// Store receipts: "<payload>.<tag>", both base64url; the payload is
// {"kind": "receipt", "product", "price", "time", "id", "account"} and the tag is crypto_auth
// (HMAC-SHA512-256) of the payload text under the install secret, as for the ID tokens.
#include <sodium.h>

#include <cstring>
#include <stdexcept>

#include "platform/backend.h"

namespace backend {

namespace {

constexpr std::size_t kMaxReceiptBytes = 4096;

std::string ToBase64(const unsigned char* data, std::size_t n) {
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string out(sodium_base64_ENCODED_LEN(n, variant), '\0');
    sodium_bin2base64(out.data(), out.size(), data, n, variant);
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
    std::string out(text.size(), '\0');
    std::size_t len = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return std::nullopt;
    out.resize(len);
    return out;
}

std::string PayloadText(const ReceiptData& d) {
    return Json{{"kind", "receipt"}, {"product", d.product}, {"price", d.price},
                {"time", d.time},    {"id", d.id},           {"account", d.account}}
        .dump();
}

std::optional<ReceiptData> ParsePayload(const std::string& text) {
    Json p = Json::parse(text, nullptr, false);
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
    if (d.id.empty() || d.product.empty()) return std::nullopt;
    return d;
}

std::string Tag(const Secret& secret, const std::string& payload) {
    unsigned char tag[crypto_auth_BYTES];
    crypto_auth(tag, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(),
                secret.data());
    return ToBase64(tag, sizeof tag);
}

}  // namespace

std::string SignReceipt(const Secret& secret, const ReceiptData& data) {
    if (sodium_init() < 0) throw std::runtime_error("backend: libsodium failed to initialise");
    if (secret.size() != crypto_auth_KEYBYTES) throw std::invalid_argument("backend: bad secret");
    const std::string payload = PayloadText(data);
    return ToBase64(reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) + "." +
           Tag(secret, payload);
}

std::optional<ReceiptData> VerifyReceipt(const Secret& secret, const std::string& receipt) {
    if (sodium_init() < 0) throw std::runtime_error("backend: libsodium failed to initialise");
    if (secret.size() != crypto_auth_KEYBYTES || receipt.size() > kMaxReceiptBytes)
        return std::nullopt;
    const auto dot = receipt.find('.');
    if (dot == std::string::npos) return std::nullopt;
    auto payload = FromBase64(std::string_view(receipt).substr(0, dot));
    auto tag = FromBase64(std::string_view(receipt).substr(dot + 1));
    if (!payload || !tag || tag->size() != crypto_auth_BYTES) return std::nullopt;
    if (crypto_auth_verify(reinterpret_cast<const unsigned char*>(tag->data()),
                           reinterpret_cast<const unsigned char*>(payload->data()), payload->size(),
                           secret.data()) != 0)
        return std::nullopt;
    return ParsePayload(*payload);
}

std::optional<ReceiptData> ReadReceipt(const std::string& receipt) {
    if (receipt.size() > kMaxReceiptBytes) return std::nullopt;
    const auto dot = receipt.find('.');
    auto payload = FromBase64(std::string_view(receipt).substr(0, dot));
    if (!payload) return std::nullopt;
    return ParsePayload(*payload);
}

std::string AlteredReceipt(const std::string& receipt, const std::string& field,
                           const std::string& value) {
    const auto dot = receipt.find('.');
    auto payload = FromBase64(std::string_view(receipt).substr(0, dot));
    if (!payload || dot == std::string::npos) return receipt;
    Json p = Json::parse(*payload, nullptr, false);
    if (!p.is_object()) return receipt;
    if (field == "price") {
        char* end = nullptr;
        const long long v = std::strtoll(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0') return receipt;
        p["price"] = v;
    } else {
        p[field] = value;
    }
    const std::string text = p.dump();
    return ToBase64(reinterpret_cast<const unsigned char*>(text.data()), text.size()) +
           receipt.substr(dot);
}

}  // namespace backend

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace backend {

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
        if (!e.contains("price") || !e["price"].is_number_integer() ||
            e["price"].get<long long>() < 0)
            throw bad(where + " needs a whole \"price\" of 0 or more");
        StoreProduct p;
        p.id = e["id"];
        p.price = e["price"];
        if (e.contains("goods")) {
            if (!e["goods"].is_object()) throw bad(where + ": \"goods\" is an object");
            for (auto it = e["goods"].begin(); it != e["goods"].end(); ++it) {
                if (!it.value().is_number_integer() || it.value().get<long long>() <= 0)
                    throw bad(where + ": the goods \"" + it.key() + "\" need a count above 0");
                p.goods.emplace_back(it.key(), it.value().get<std::int64_t>());
            }
        }
        std::sort(p.goods.begin(), p.goods.end());
        for (const auto& have : out)
            if (have.id == p.id) throw bad(where + " repeats the id " + p.id);
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace backend
