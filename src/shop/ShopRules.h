#pragma once
// The shop's rules, without the screen: the catalogue (chart `ShopInform`), the routes of the
// product ids, the buy-limit rule and the currencies a price may be paid in.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"

namespace shop {

struct Reward {
    std::string id;
    int count = 0;
};

struct CatalogueItem {
    std::string shopId;  // as the chart writes it
    std::string group;
    std::string costType;  // "Cash" or a `ResourceInform` currency column
    int price = 0;
    int maxCount = 0;  // 0 or less: no limit
    std::array<Reward, 3> rewards;
};

std::string Lower(std::string text);
std::vector<CatalogueItem> ReadCatalogue(const backend::Chart* chart);
const CatalogueItem* FindExact(const std::vector<CatalogueItem>& catalogue, const std::string& id);
// The first row whose id in lower case equals `lowerId`.
const CatalogueItem* FindLower(const std::vector<CatalogueItem>& catalogue,
                               const std::string& lowerId);

// The grant's route of a lower-case product id (compared exactly).
enum class Route { None, Dia, Premium, Pass, Gift, Album };
Route RouteOf(const std::string& lowerId);
const std::vector<std::string>& DiaProducts();
constexpr const char* kPremiumId = "item_premiumpackage";

// A price is paid only in a currency column the grant helper knows (a number column of
// `ResourceInform` with a "TableList/DT_Reward_Resource" row).
bool IsCurrency(const std::string& column);

// The buy-limit rule: the catalogue row of `idKey` (exact), the player's purchase row (its id in
// lower case), then cash, pay, short or sold out. A product the catalogue lacks, or one no route
// grants, is unknown: nothing is paid for it.
enum class Verdict { Cash, Pay, Short, SoldOut, Unknown };
struct BuyDecision {
    Verdict verdict = Verdict::Unknown;
    std::string costType;
    int price = 0;
};
BuyDecision DecideBuy(const std::vector<CatalogueItem>& catalogue, const backend::Json& playerRows,
                      const std::string& idKey,
                      const std::function<int(const std::string&)>& localBalance);

// The player's purchase row of a lower-case id: bought count, limit, row key (empty: none).
struct PurchaseRow {
    std::string inDate;
    int bought = 0;
    int limit = 0;
};
PurchaseRow FindPurchase(const backend::Json& playerRows, const std::string& lowerId);

// A balance as the shop's labels show it: digit groups, 0 as "0".
std::string GroupedOrZero(int value);
// The local "Gem" and "Coin" in their labels.
void ShowBalances(const std::vector<engine::Text*>& gemTx,
                  const std::vector<engine::Text*>& coinTx);
// A confirmation popup from `pref` under `parent` with the common title, the message of
// `messageId` (line breaks made) and the cancel and OK captions; none without a template.
engine::SceneObject* OpenConfirmPopup(const engine::Template& pref, engine::SceneObject* parent,
                                      const char* messageId);

// The back key of this frame closed a popup of a shop screen: the other screens leave it be,
// whatever order they see it in.
void TakeBackKey();
bool BackKeyTaken();

// The step (from 1) a transaction refused by a condition names ("step N: ..."), or 0.
int RefusedStep(const backend::Reply& reply);

}  // namespace shop
