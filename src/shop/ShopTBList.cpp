/*
 * Fills the costume shop's list from two tables and carries a tap on a cell through to a paid,
 * owned costume. Selection, tab and ownership live in stored keys, which the list and its cells
 * both read, so a key has to be set before the reload that depends on it. A first tap stores the
 * choice and tries the costume on; a second opens the confirm popup, whose OK button runs the
 * purchase. After success the owned rows are read again, copied into the keys and the list is
 * rebuilt.
 */
#include "shop/ShopTBList.h"

#include "game/RewardGrant.h"
#include "game/SharedKeys.h"
#include "platform/culture.h"
#include "shop/ItemShopTBList.h"
#include "shop/ShopGrantManager.h"
#include "shop/ShopGroupManager.h"
#include "shop/ShopKeys.h"
#include "shop/ShopRules.h"
#include "ui/TextLookup.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using backend::WriteStep;
using engine::Store;

// Members count from 1, so 3 reads names[2]; 0 or 6 gives an empty string instead of reading
// outside the array.
std::string MemberName(int member) {
    static const char* const names[] = {"미드라", "토벨", "페이라", "오스쿠", "라보"};
    return member >= 1 && member <= 5 ? names[member - 1] : std::string();
}

}  // namespace

namespace shop {

std::string ListFrame(int grade) {
    static const char* const frames[] = {
        "Icon/ItemBorder/ITemBox_Common_List_F", "Icon/ItemBorder/ITemBox_Common_List_B",
        "Icon/ItemBorder/ITemBox_Common_List_A", "Icon/ItemBorder/ITemBox_Common_List_S"};
    return grade >= 0 && grade <= 3 ? frames[grade] : std::string();
}

// Rows keep the catalogue's order. The part counts for "Y" alone, so a part key left over from
// another tab does not filter the "R" list. A costume without a reward row is skipped, because its
// name, icon and grade come from there.
std::vector<ShopListData> CostumeRows(const CSVTable& costumes, const CSVTable& rewards,
                                      const std::string& listType, const std::string& part) {
    std::vector<ShopListData> out;
    if (listType != "R" && listType != "Y") return out;
    for (const CSVRow& row : costumes) {
        const std::string display = row.Text("Shop_Display");
        if (display.empty() || display != listType) continue;
        if (listType == "Y" && row.Text("Part") != part) continue;
        const std::string id = row.Text("CostumeID");
        const CSVRow* reward = CSVReader::Find(rewards, "Reward_ID", id);
        if (reward == nullptr) continue;
        // The order must match ShopListData's fields: the first six are all strings, so a swapped
        // pair would still compile.
        out.push_back({reward->Text("Reward_Name_Text"), id, row.Text("Costume_Price"),
                       row.Text("Part"), reward->Text("Reward_Icon"), row.Text("Cost_Type"),
                       reward->Int("Reward_Grade")});
    }
    return out;
}

}  // namespace shop

// ---- The list -----------------------------------------------------------------------------------

void ShopTBList::Start() {
    CostumeTableViewController<ShopListData>::Start();
    DefaultLoadData();
}

void ShopTBList::Balances() { shop::ShowBalances(gemTx, coinTx); }

// Starts on the "R" list. The toggles are then set without notifying, so their handlers do not
// load the list a second time.
void ShopTBList::DefaultLoadData() {
    keys::ListType.Set("R");
    LoadData();
    if (featuredToggle && !featuredToggle->IsOn()) {
        featuredToggle->SetIsOnWithoutNotify(true);
        if (bodyToggle) bodyToggle->SetIsOnWithoutNotify(false);
        if (hairToggle) hairToggle->SetIsOnWithoutNotify(false);
    }
}

void ShopTBList::LoadData() {
    // The scroll position is reset when nothing is selected. A first tap sets SelCostume before it
    // reloads, so the player keeps their place in the list.
    if (keys::SelCostume.Get().empty())
        if (engine::ScrollView* scroll = CachedScrollRect()) scroll->SetNormalizedPosition({0, 1});
    costumes_ = CSVReader::Read("TableList/DT_CharacterCostume");
    rewards_ = CSVReader::Read("TableList/DT_Reward_Resource");
    // Tab handlers return while this is set, and Rebuild clears it once the cells are updated. On
    // an inactive object the tables are read but no rows are built.
    busy_ = true;
    if (Object().ActiveInHierarchy()) Rebuild();
}

void ShopTBList::Rebuild() {
    std::string type = keys::ListType.Get();
    // An empty key would match no tab and give an empty list, so "R" is used and stored.
    if (type.empty()) {
        type = "R";
        keys::ListType.Set(type);
    }
    tableData = shop::CostumeRows(costumes_, rewards_, type, keys::ListPartsType.Get());
    UpdateContents();
    busy_ = false;
}

// Also called with false when the toggle goes off, which is ignored. The selection is deleted
// before LoadData so that the new list scrolls back and no cell binds as selected.
void ShopTBList::TabMenu1(bool on) {
    if (!on || busy_) return;
    keys::ListType.Set("R");
    keys::SelCostume.Delete();
    LoadData();
}
void ShopTBList::TabMenu2(bool on) {
    if (!on || busy_) return;
    keys::ListType.Set("Y");
    keys::ListPartsType.Set("Body");
    keys::SelCostume.Delete();
    LoadData();
}
void ShopTBList::TabMenu3(bool on) {
    if (!on || busy_) return;
    keys::ListType.Set("Y");
    keys::ListPartsType.Set("Hair");
    keys::SelCostume.Delete();
    LoadData();
}

// ---- Buying -------------------------------------------------------------------------------------

engine::SceneObject* ShopTBList::OpenConfirm(const char* messageId) {
    return shop::OpenConfirmPopup(confirmPref, prefParent, messageId);
}

// Closes an earlier popup of this kind first, so lackPopUp keeps pointing at the one on screen.
// All three buttons just close it.
void ShopTBList::OpenLack() {
    DecoCancel();
    lackPopUp = OpenConfirm("ConfirmPopUp_LackMaterial_Desc_Text");
    for (int b = 0; b < 3; ++b) ui::AddNthButtonAction(lackPopUp, b, [this] { DecoCancel(); });
}

void ShopTBList::CostumeGiftBu() {
    PopUpCancel();
    // PriceData holds display text, not a number. This exact string selects a notice with close
    // and OK buttons and no way to buy; any other text goes on to the confirm popup.
    if (keys::PriceData.Get() == "구매 완료") {
        purchasePopUp = ui::MakePopup(infoPref, prefParent);
        if (purchasePopUp == nullptr) return;
        const CSVTable texts = CSVReader::Read(TextLookup::kTable);
        const char* ids[] = {"InfoPopUp_Common_Title_Text", "ItemListPopUp_ItemShop_Complete_Text",
                             "ItemListPopUp_ItemShop_BtnOK_Text"};
        for (int i = 0; i < 3; ++i)
            if (auto t = TextLookup::Find(texts, ids[i])) ui::SetNthText(purchasePopUp, i, *t);
        ui::AddNthButtonAction(purchasePopUp, 0, [this] { PopUpCancel(); });
        ui::AddNthButtonAction(purchasePopUp, 1, [this] { PopUpCancel(); });
        return;
    }
    purchasePopUp = OpenConfirm("ConfirmPopUp_CostumeShop_Desc_Text");
    if (purchasePopUp == nullptr) return;
    // The key is written by the cell just before this call. "Gem" reads Resource_Name_1 and "Coin"
    // Resource_Name_2; for any other cost the resource marker is filled with empty text.
    const std::string cost = keys::CostTypeKey.Get();
    std::string resource;
    if (cost == "Gem" || cost == "Coin")
        resource = TextLookup::Read(cost == "Gem" ? "Resource_Name_1" : "Resource_Name_2")
                       .value_or(std::string());
    if (auto t = TextLookup::Read("ConfirmPopUp_CostumeShop_Desc_Text"))
        ui::SetNthText(
            purchasePopUp, 1,
            shop::FillMarkers(*t, {{"<ResourceName>", resource},
                                   {"<ResourceCount>", keys::PriceData.Get()},
                                   {"<ItemName>", keys::CostumeNameData.Get()},
                                   {"<ChName>", MemberName(keys::CurrentCharacter.Get())}}));
    ui::AddNthButtonAction(purchasePopUp, 0, [this] { PopUpCancel(); });
    ui::AddNthButtonAction(purchasePopUp, 1, [this] { PopUpCancel(); });
    ui::AddNthButtonAction(purchasePopUp, 2, [this] { PopUpConfirm(); });
}

// The catalogue's price in the catalogue's currency, tested by the service, with the ownership
// row, in one purchase; the ownership keys follow its success.
void ShopTBList::PopUpConfirm() {
    PopUpCancel();
    engine::LocalStore& s = Store();
    const std::string id = keys::TmpCostumeIDKey.Get();
    // The costume is looked up again by ID, so the amount charged comes from the catalogue and not
    // from the price text shown in the popup.
    const CSVRow* row = CSVReader::Find(costumes_, "CostumeID", id);
    if (row == nullptr || shopGroupManager == nullptr) {
        engine::Log("costume shop: ", id, " is no costume of the catalogue; nothing paid");
        return;
    }
    const std::string part = row->Text("Part");
    const std::string cost = row->Text("Cost_Type");
    const int price = row->Int("Costume_Price");
    const int costumeMember = row->Int("Character_ID");
    const int onScreen = keys::CurrentCharacter.Get();
    // A cash costume is handed over by its lower-case ID and leaves here, before the balance and
    // ownership checks meant for gems and coins.
    if (cost == "Cash") {
        if (shopGrantManager) shopGrantManager->ShopResultSet(shop::Lower(id));
        return;
    }
    // Both member numbers must be 1 to 5, since they go into "ChLock" column names and ownership
    // keys.
    if ((cost != "Gem" && cost != "Coin") || price < 0 || onScreen < 1 || onScreen > 5 ||
        costumeMember < 1 || costumeMember > 5) {
        engine::Log("costume shop: ", id, " is not sold for ", cost);
        return;
    }
    // An early test on the local balance, which saves a service call. The purchase step below
    // carries the same condition, so a stale local count does not decide the payment.
    if (s.GetInt(cost) < price) {
        OpenLack();
        return;
    }
    // Ownership decides between updating a row and inserting one, so without this read the
    // purchase stops before any step is built.
    const backend::Reply read = backend::Current().GetRowsSync("UserCostumeList", 100);
    if (!read.IsSuccess()) {
        engine::Log("costume shop: the owned costumes were not read (", read.Describe(), ")");
        return;
    }
    const bool body = part == "Body";
    const std::string lock = "ChLock" + std::to_string(onScreen);
    // For a price of 300 gems this adds -300 to "Gem" on condition that at least 300 are there.
    std::vector<WriteStep> steps = {
        WriteStep::Add("ResourceInform", keys::ResourceIndate.Get(), {{cost, -price}})
            .IfAtLeast(cost, price)};
    const Json* held = nullptr;
    // The loop does not stop at a match, so with duplicate rows the last one is used.
    for (const Json& r : read.Rows())
        if (backend::TextOf(r, "CostumeID") == id) held = &r;
    if (held != nullptr) {
        // A row for anything but a body already means owned. A body is owned per member: with
        // member 2 on screen and ChLock2 at "N", the purchase goes on and sets that column to "Y".
        // When it is owned, the keys are refreshed so the cell shows it.
        if (!body || backend::TextOf(*held, lock) == "Y") {
            engine::Log("costume shop: ", id, " is owned already; nothing paid");
            ShopResetting();
            return;
        }
        steps.push_back(
            WriteStep::Update("UserCostumeList", backend::InDateOf(*held), {{lock, "Y"}}));
    } else {
        // A new body row gets all five lock columns: with member 3 on screen, ChLock3 is "Y" and
        // the other four are "N".
        Json columns = {{"CostumeID", id}, {"Parts", part}, {"Character_ID", costumeMember}};
        if (body)
            for (int n = 1; n <= 5; ++n)
                columns["ChLock" + std::to_string(n)] = n == onScreen ? "Y" : "N";
        steps.push_back(WriteStep::Insert("UserCostumeList", columns));
    }
    // A body belongs to the member who was on screen when OK was pressed, any other part to the
    // costume's own member. The callback holds this value by copy, so a later switch of member
    // does not change it.
    const int owner = body ? onScreen : costumeMember;
    shopGroupManager->PurchaseWith(
        id, cost, price, steps, RewardGrant(), steps.size(),
        [this, id, owner] {
            // Set before ShopResetting, so the ownership is kept locally even if that method's
            // read fails. The log's reply is ignored and cannot affect the purchase.
            keys::CostumeLock(std::to_string(owner) + id).Set("Y");
            backend::Current().InsertLog(backend::NoOwner, "BuyInform",
                                         {{"Action", "Get"},
                                          {"Target", "UserCostumeList"},
                                          {"ParamKey0", "CostumeID"},
                                          {"ParamData0", id}},
                                         [](const backend::Reply&) {});
            Balances();
            if (shopGiftSpeech) shopGiftSpeech();
            ShopResetting();
        },
        [this] { OpenLack(); });
}

// The pointer is cleared because Update takes a non-null one to mean that a popup is open.
void ShopTBList::PopUpCancel() {
    engine::Destroy(purchasePopUp);
    purchasePopUp = nullptr;
}

void ShopTBList::DecoCancel() {
    engine::Destroy(lackPopUp);
    lackPopUp = nullptr;
}

// Copies the owned rows into the local keys, then reloads the list. If the read fails, the keys
// and the list stay as they were.
void ShopTBList::ShopResetting() {
    const backend::Reply r = backend::Current().GetRowsSync("UserCostumeList", 100);
    if (!r.IsSuccess()) {
        engine::Log("costume shop: the owned costumes were not read (", r.Describe(), ")");
        return;
    }
    const Json& rows = r.Rows();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::string id = backend::TextOf(rows[k], "CostumeID");
        for (int n = 1; n <= 5; ++n) {
            const std::string col = "ChLock" + std::to_string(n);
            // A column missing from the row leaves its key untouched, while a present one
            // overwrites it, "N" included.
            if (rows[k].contains(col))
                keys::CostumeLock(std::to_string(n) + id).Set(backend::TextOf(rows[k], col));
        }
        // a skin or hair belongs to its own member
        if (backend::TextOf(rows[k], "Parts") != "Body") {
            // Runs after the lock columns so that it has the last word: a hair row with
            // Character_ID 2 ends as "Y" for member 2 even if its ChLock2 says "N".
            const std::int64_t member = backend::IntOf(rows[k], "Character_ID");
            if (member >= 1 && member <= 5) keys::CostumeLock(std::to_string(member) + id).Set("Y");
        }
        // Rows are numbered from 0, so with a total of 4 the current keys are 0 to 3.
        keys::CostumeID(std::to_string(k)).Set(id);
        keys::UserCostumeIndate(id).Set(backend::InDateOf(rows[k]));
    }
    keys::CostumeTotalCount.Set(int(rows.size()));
    LoadData();
}

void ShopTBList::Update() {
    if (ui::BackOrBackspacePressed()) {
        // The key press is claimed once, before anything closes. One press closes one popup, the
        // lack notice ahead of the purchase popup.
        if (lackPopUp != nullptr || purchasePopUp != nullptr) shop::TakeBackKey();
        if (lackPopUp != nullptr)
            DecoCancel();
        else if (purchasePopUp != nullptr)
            PopUpCancel();
    }
    if (resetRequest) {
        // Cleared first, so one request gives one reset and a request raised during the reset is
        // kept for the next update.
        resetRequest = false;
        ShopResetting();
    }
}

// ---- A cell -------------------------------------------------------------------------------------

void ShopView::UpdateContent(ShopListData record) {
    // A cell can be bound to another costume on a rebuild, so the buy button and check mark are
    // hidden before the new state is worked out.
    Object().SetName("Costume_" + record.costumeID);
    ui::SetActive(purchaseBu, false);
    ui::SetActive(checkMark, false);
    if (nameTx) nameTx->text = ui::TrimCopy(record.name);
    if (costumeIcon) costumeIcon->sprite = record.icon;
    const std::string frame = shop::ListFrame(record.grade);
    if (gradeFrame && !frame.empty()) gradeFrame->sprite = frame;
    const CSVTable rewards = CSVReader::Read("TableList/DT_Reward_Resource");
    const CSVRow* cost = CSVReader::Find(rewards, "Reward_ID", record.costType);
    if (costIcon) costIcon->sprite = cost ? cost->Text("Reward_Icon") : std::string();
    if (priceTx) priceTx->text = ui::TrimCopy(record.price);
    // The key joins the member on screen and the ID, so one body costume can show as owned for
    // member 1 and on sale for member 2.
    owned =
        keys::CostumeLock(std::to_string(keys::CurrentCharacter.Get()) + record.costumeID).Get() ==
        "Y";
    ui::SetActive(ownedMark, owned);
    costumeID = record.costumeID;
    price = ui::TrimCopy(record.price);
    name = ui::TrimCopy(record.name);
    part = record.part;
    costType = record.costType;
    // Selection is matched by trimmed name, the same value CostumeSet stores, not by ID. Binding
    // the selected, unowned cell also puts the costume on again.
    if (!keys::SelCostume.Get().empty() && keys::SelCostume.Get() == name) {
        if (owned) return;
        if (shopTBList) shopTBList->ChoisCostume(costumeID);
        ui::SetActive(checkMark, true);
        ui::SetActive(namePlate, false);
    } else {
        ui::SetActive(namePlate, true);
    }
}

// An owned costume is put on at once. An unowned one is selected by the first tap and offered for
// sale by the second, when SelCostume already holds its name.
void ShopView::CostumeSet() {
    // the list's rebuild may bind this cell to another costume
    const std::string id = costumeID;
    // PopUpConfirm reads this key to learn which costume to buy, long after the tap has ended.
    keys::TmpCostumeIDKey.Set(id);
    if (owned) {
        keys::SpeechType.Set("");
        keys::SpeechActionType.Set("");
        if (shopTBList) {
            shopTBList->ChoisCostume(id);
            shopTBList->LoadData();
        }
    } else if (keys::SelCostume.Get() == name) {
        keys::SpeechType.Set("CostumeShop");
        keys::SpeechActionType.Set("Button_2");
        // Must precede CostumeGiftBu, which reads it for the message. The price and name it also
        // shows were stored by the first tap.
        keys::CostTypeKey.Set(costType);
        ui::SetActive(namePlate, true);
        ui::SetActive(purchaseBu, false);
        if (shopTBList) {
            shopTBList->CostumeGiftBu();
            shopTBList->React();
        }
    } else {
        keys::SpeechType.Set("CostumeShop");
        keys::SpeechActionType.Set("Button_1");
        keys::PriceData.Set(price);
        keys::CostumeNameData.Set(name);
        // Has to be set before LoadData, whose rebuild marks the cell with this name as selected.
        keys::SelCostume.Set(name);
        keys::PartKey.Set(part);
        if (shopTBList) {
            shopTBList->LoadData();
            shopTBList->ChoisCostume(id);
        }
        ui::SetActive(namePlate, false);
    }
}
