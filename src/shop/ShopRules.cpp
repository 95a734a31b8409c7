/*
 * Turns the shop chart into catalogue items, sorts product ids into grant routes and decides
 * whether a product can be bought. DecideBuy joins these parts: the exact catalogue row, a known
 * route, the player's purchase row, the buy limit, then the price against the balance the caller
 * supplies. It pays nothing itself; the caller acts on the verdict. The changeable state kept here
 * is the frame number of the last taken back key.
 */
#include "shop/ShopRules.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "game/PlayerTables.h"
#include "game/SharedKeys.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/TextLookup.h"
#include "ui/UiKit.h"

namespace shop {

namespace {

int IntCell(const backend::ChartRow& row, std::string_view column) {
    return CSVValue::FromField(row.Get(column)).AsInt();
}

}  // namespace

std::string Lower(std::string text) {
    // The cast matters for bytes above 127: std::tolower is undefined for a negative char.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<CatalogueItem> ReadCatalogue(const backend::Chart* chart) {
    std::vector<CatalogueItem> out;
    // Without a chart the catalogue is empty, and DecideBuy then answers Unknown for every
    // product.
    if (chart == nullptr) return out;
    for (const auto& row : chart->rows) {
        CatalogueItem item;
        item.shopId = row.Get("ShopID");
        item.group = row.Get("ShopGroup");
        item.costType = row.Get("Cost_Type");
        item.price = IntCell(row, "Item_Price");
        item.maxCount = IntCell(row, "Item_MaxCount");
        for (int n = 0; n < 3; ++n) {
            const std::string p = "Reward_" + std::to_string(n + 1);
            item.rewards[n] = {row.Get(p + "_ID"), IntCell(row, p + "_Count")};
        }
        out.push_back(std::move(item));
    }
    return out;
}

// The result points into `catalogue`, so it is valid only while that vector lives unchanged.
const CatalogueItem* FindExact(const std::vector<CatalogueItem>& catalogue, const std::string& id) {
    for (const auto& item : catalogue)
        if (item.shopId == id) return &item;
    return nullptr;
}

const CatalogueItem* FindLower(const std::vector<CatalogueItem>& catalogue,
                               const std::string& lowerId) {
    for (const auto& item : catalogue)
        if (Lower(item.shopId) == lowerId) return &item;
    return nullptr;
}

const std::vector<std::string>& DiaProducts() {
    // The order counts: the gem popup numbers its price labels and buy buttons by position in this
    // list.
    static const std::vector<std::string> list = {"item_shop_dia_100",  "item_shop_dia_200",
                                                  "item_shop_dia_300",  "item_shop_dia_1500",
                                                  "item_shop_dia_3000", "item_shop_dia_6000"};
    return list;
}

Route RouteOf(const std::string& id) {
    const auto& dia = DiaProducts();
    if (std::find(dia.begin(), dia.end(), id) != dia.end()) return Route::Dia;
    if (id == kPremiumId) return Route::Premium;
    if (id == "item_growthpackage" || id == "item_costume_package") return Route::Pass;
    for (int n = 1; n <= 6; ++n)
        if (id == "item_giftgacha_package_" + std::to_string(n)) return Route::Gift;
    // Builds ids such as "package_album02_03" for a = 2, p = 3; both numbers run from 1 to 5.
    for (int a = 1; a <= 5; ++a)
        for (int p = 1; p <= 5; ++p)
            if (id == "package_album0" + std::to_string(a) + "_0" + std::to_string(p))
                return Route::Album;
    return Route::None;
}

bool IsCurrency(const std::string& column) {
    const PlayerTables::Column* c = PlayerTables::FindColumn(PlayerTables::ResourceInform, column);
    if (c == nullptr || c->type != PlayerTables::CellType::Number) return false;
    const CSVTable rewards = CSVReader::Read("TableList/DT_Reward_Resource");
    return CSVReader::Find(rewards, "Reward_ID", column) != nullptr;
}

PurchaseRow FindPurchase(const backend::Json& playerRows, const std::string& lowerId) {
    PurchaseRow r;
    if (!playerRows.is_array()) return r;
    for (const auto& row : playerRows) {
        // Only the stored id is lowered here, so a `lowerId` with a capital letter matches no row.
        // The first match wins.
        if (Lower(backend::TextOf(row, "ShopID")) != lowerId) continue;
        r.inDate = backend::InDateOf(row);
        r.bought = int(backend::IntOf(row, "BuyCount"));
        r.limit = int(backend::IntOf(row, "BuyMaxCount"));
        return r;
    }
    return r;
}

BuyDecision DecideBuy(const std::vector<CatalogueItem>& catalogue, const backend::Json& playerRows,
                      const std::string& idKey,
                      const std::function<int(const std::string&)>& localBalance) {
    BuyDecision d;
    const CatalogueItem* item = FindExact(catalogue, idKey);
    // The early return keeps the default verdict Unknown, with an empty cost type and price 0.
    if (item == nullptr || RouteOf(Lower(idKey)) == Route::None) return d;
    d.costType = item->costType;
    d.price = item->price;
    int limit = item->maxCount;
    const PurchaseRow row = FindPurchase(playerRows, Lower(idKey));
    // An existing purchase row replaces the chart's limit, even with 0, which means no limit. With
    // a chart limit of 5 and a row of 2 bought, limit 2, the product is sold out.
    if (!row.inDate.empty()) limit = row.limit;
    if (limit > 0 && row.bought >= limit) {
        d.verdict = Verdict::SoldOut;
        return d;
    }
    // The limit was tested first, so a used-up cash product is SoldOut, not Cash. A negative price
    // must stop at Unknown, since a balance of 0 would otherwise cover it.
    if (d.costType == "Cash") {
        d.verdict = Verdict::Cash;
    } else if (!IsCurrency(d.costType) || d.price < 0) {
        d.verdict = Verdict::Unknown;
    } else {
        d.verdict = localBalance(d.costType) >= d.price ? Verdict::Pay : Verdict::Short;
    }
    return d;
}

int RefusedStep(const backend::Reply& reply) {
    const std::string& m = reply.GetMessage();
    // The number starts after the five characters of "step " and ends at the first non-digit:
    // "step 2: ..." gives 2. Without digits n stays 0.
    if (m.rfind("step ", 0) != 0) return 0;
    int n = 0;
    std::from_chars(m.data() + 5, m.data() + m.size(), n);
    return n;
}

namespace {
// The largest value stands for "no frame yet", so BackKeyTaken is false before the first
// TakeBackKey. Later marks expire by themselves when the frame count moves on.
std::uint64_t backFrame = ~std::uint64_t{0};
}

void TakeBackKey() { backFrame = engine::Time().FrameCount(); }
bool BackKeyTaken() { return backFrame == engine::Time().FrameCount(); }

std::string GroupedOrZero(int value) {
    return value <= 0 ? std::string("0") : culture::FormatGrouped(std::int64_t{value});
}

void ShowBalances(const std::vector<engine::Text*>& gemTx,
                  const std::vector<engine::Text*>& coinTx) {
    for (engine::Text* t : gemTx)
        if (t) t->text = GroupedOrZero(keys::Gem.Get());
    for (engine::Text* t : coinTx)
        if (t) t->text = GroupedOrZero(keys::Coin.Get());
}

engine::SceneObject* OpenConfirmPopup(const engine::Template& pref, engine::SceneObject* parent,
                                      const char* messageId) {
    engine::SceneObject* p = ui::MakePopup(pref, parent);
    if (p == nullptr) return nullptr;
    const CSVTable texts = CSVReader::Read(TextLookup::kTable);
    // The order must match the popup's texts: 0 title, 1 message, 2 cancel, 3 OK. An id that isn't
    // found leaves the template's own text in place.
    const char* ids[] = {"ConfirmPopUp_Common_Title_Text", messageId,
                         "ConfirmPopUp_Common_BtnCancle_Text", "ConfirmPopUp_Common_BtnOK_Text"};
    for (int i = 0; i < 4; ++i)
        if (auto t = TextLookup::Find(texts, ids[i]))
            ui::SetNthText(p, i, i == 1 ? TextLookup::Breaks(*t) : *t);
    return p;
}

}  // namespace shop
