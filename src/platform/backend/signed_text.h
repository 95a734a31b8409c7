#pragma once
// Texts signed with the install secret: "<payload>.<tag>", both base64url, the tag crypto_auth
// (HMAC-SHA512-256) of the payload text. ID tokens and store receipts are such texts.
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace backend::signed_text {

// Throws when libsodium cannot start.
void EnsureSodium();
std::string ToBase64(std::string_view bytes);
std::optional<std::string> FromBase64(std::string_view text);
// The signed text of a payload; throws for a secret of the wrong size.
std::string Sign(const Secret& secret, const std::string& payload);
// The payload when the tag is the secret's and the text is at most `maxBytes` long.
std::optional<std::string> Verified(const Secret& secret, std::string_view text,
                                    std::size_t maxBytes);
// The payload as it stands, unchecked (what a receipt claims, for display and tests).
std::optional<std::string> PayloadOf(std::string_view text);

}  // namespace backend::signed_text
