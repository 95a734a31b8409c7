/*
 * Turns a payload into "<payload>.<tag>" and back, with the tag computed over the decoded payload
 * bytes, not over their base64 form. Signing and verifying both start libsodium first and need a
 * secret of crypto_auth_KEYBYTES; a wrong size throws when signing but gives nullopt when
 * verifying.
 */
#include "platform/backend/signed_text.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

namespace backend::signed_text {

void EnsureSodium() {
    // sodium_init returns 1 when it has already run, so repeated calls pass.
    if (sodium_init() < 0) throw std::runtime_error("backend: libsodium failed to initialise");
}

std::string ToBase64(std::string_view bytes) {
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    // The encoded length counts a closing NUL, which is cut off here: 3 bytes need 5 chars, and 4
    // remain.
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
    std::string out(text.size(), '\0');
    std::size_t len = 0;
    // With no end pointer given, a character left undecoded is an error, so a second dot in a
    // signed text fails.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return std::nullopt;
    out.resize(len);
    return out;
}

std::string Sign(const Secret& secret, const std::string& payload) {
    EnsureSodium();
    if (secret.size() != crypto_auth_KEYBYTES) throw std::invalid_argument("backend: bad secret");
    unsigned char tag[crypto_auth_BYTES];
    crypto_auth(tag, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(),
                secret.data());
    return ToBase64(payload) + "." +
           ToBase64(std::string_view(reinterpret_cast<const char*>(tag), sizeof tag));
}

std::optional<std::string> Verified(const Secret& secret, std::string_view text,
                                    std::size_t maxBytes) {
    EnsureSodium();
    if (secret.size() != crypto_auth_KEYBYTES || text.size() > maxBytes) return std::nullopt;
    const auto dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    auto payload = FromBase64(text.substr(0, dot));
    auto tag = FromBase64(text.substr(dot + 1));
    // crypto_auth_verify reads crypto_auth_BYTES whatever the tag's length, so the size is checked
    // first.
    if (!payload || !tag || tag->size() != crypto_auth_BYTES) return std::nullopt;
    if (crypto_auth_verify(reinterpret_cast<const unsigned char*>(tag->data()),
                           reinterpret_cast<const unsigned char*>(payload->data()), payload->size(),
                           secret.data()) != 0)
        return std::nullopt;
    return payload;
}

std::optional<std::string> PayloadOf(std::string_view text) {
    // Without a dot, find gives npos and the whole text is decoded.
    return FromBase64(text.substr(0, text.find('.')));
}

}  // namespace backend::signed_text
