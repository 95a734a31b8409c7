// The costume room of the home controller: browsing members and sets, preview, equip, the
// costume shop's member arrows and the tutorial's feature locks.
#include "game/CharacterAssets.h"
#include "game/CharacterDialogue.h"
#include "game/MainLive2D.h"
#include "game/MainLive2DParts.h"
#include "game/SharedKeys.h"
#include "game/rooms/CollectionServices.h"
#include "game/rooms/HomeInform.h"
#include "game/rooms/ProduceServices.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/ContentsLockManager.h"
#include "ui/UiKit.h"

using game::parts::IsMember;
using game::parts::MemberOr1;
using game::parts::Show;
using game::parts::ShownSet;
using game::parts::Store;
using game::parts::Suffix;

namespace {

// Moves an object vertically and keeps its x; an absent object is skipped.
void PlaceY(engine::SceneObject* o, float y) {
    if (o) ui::RectOf(*o).position.y = y;
}

// The costume list back at its top: through its scroll view, whose content hangs from its top
// edge, else the content itself at (0, 0).
void ListTop(engine::SceneObject* content) {
    if (!content) return;
    engine::SceneObject* view = content->Parent();
    if (engine::ScrollView* scroll = view ? view->Get<engine::ScrollView>() : nullptr) {
        scroll->SetNormalizedPosition({0, 1});
        return;
    }
    ui::RectOf(*content).position = {0, 0};
}

// "PartKey", empty counting as "Body" (stored).
std::string PartKey() {
    std::string part = keys::PartKey.Get();
    if (part.empty()) {
        part = "Body";
        keys::PartKey.Set(part);
    }
    return part;
}

}  // namespace

// Opens the room. Two effects matter elsewhere: CostumeChois previews only while both speech keys
// are filled, and the set toggles act only while toggleMenuBar is hidden.
void MainLive2D::CostumeListView() {
    if (produceServices) produceServices->QuestSimpleDown();
    PlayMusic("BGM_Event_1");
    keys::SpeechType.Set("CostumeRoom");
    keys::SpeechActionType.Set("Button_1");
    if (collectionServices) collectionServices->CostumeIni();
    PlaceY(dialogueBackground, -180);
    Show(dialogueBackground, false);
    for (engine::SceneObject* o :
         {tabBarGroup, speechTarget, toggleMenuBar, chStatusGroup, choisInformPanel, fullViewOffBu})
        Show(o, false);
    for (engine::SceneObject* o :
         {costumeListBar, costumeInfo, costumeRightBu, costumeLeftBu, fullViewBu})
        Show(o, true);
}

// Leaves the room: music, speech keys and the dialogue box height return to their home values.
// CostumeChois previews without storing a key, so CostumeSetting runs last, once the panels are
// back.
void MainLive2D::CostumeBack() {
    PlayMusic("BGM_Story_Bright1");
    PlaceY(dialogueBackground, -245);
    keys::SpeechType.Set("Main");
    keys::SpeechActionType.Set("Start");
    for (engine::SceneObject* o : {dialogueBackground, tabBarGroup, speechTarget, toggleMenuBar})
        Show(o, true);
    for (engine::SceneObject* o :
         {costumeListBar, costumeInfo, costumeRightBu, costumeLeftBu, fullViewBu, fullViewOffBu})
        Show(o, false);
    CostumeSetting();
}

// The member arrows are not touched, so members can still be browsed in full view.
// CostumeFullViewOff undoes exactly these four changes.
void MainLive2D::CostumeFullViewOn() {
    Show(fullViewBu, false);
    Show(costumeListBar, false);
    Show(costumeInfo, false);
    Show(fullViewOffBu, true);
}

void MainLive2D::CostumeFullViewOff() {
    Show(fullViewBu, true);
    Show(costumeListBar, true);
    Show(costumeInfo, true);
    Show(fullViewOffBu, false);
}

// Stops the voice line and hides its box first, as both belong to the member being left. The
// shared key is written before the panels and the model are changed, so whatever reads it there
// finds the new member.
void MainLive2D::BrowseCostumeMember(int step) {
    if (auSource) auSource->Stop();
    Show(dialogueBackground, false);
    const int next = game::parts::Step(keys::CurrentCharacter.Get(), step);
    keys::CurrentCharacter.Set(next);
    if (inform) {
        inform->ChInformUI(next);
        inform->ProfilView(next);
    }
    CharacterChange(next);
}

void MainLive2D::CostumeRightBu() { BrowseCostumeMember(1); }
void MainLive2D::CostumeLeftBu() { BrowseCostumeMember(-1); }

// SetNum is written first, so the costume list and the character change that follow already find
// the new set.
void MainLive2D::SetSet(int set) {
    keys::SetNum.Set(set);
    if (collectionServices) collectionServices->CostumeIni();
    CharacterChange(keys::CurrentCharacter.Get());
}

void MainLive2D::ExerciseToggle() {
    // Acts only for the toggle that is on. A visible toggleMenuBar means the costume room is not
    // open, and costumeCountCheck means a preview is being applied; in both cases the set stays as
    // it is.
    if (!exerciseToggle || !exerciseToggle->IsOn() || game::parts::Shown(toggleMenuBar) ||
        costumeCountCheck)
        return;
    SetSet(1);
    ListTop(costumeScrollContent);
}

void MainLive2D::DailyToggle() {
    if (!dailyToggle || !dailyToggle->IsOn() || game::parts::Shown(toggleMenuBar) ||
        costumeCountCheck)
        return;
    SetSet(2);
    ListTop(costumeScrollContent);
}

// Set 3 is shown in the worn costumes of set 1; the list keeps its scroll.
void MainLive2D::StageToggle() {
    if (!stageToggle || !stageToggle->IsOn() || game::parts::Shown(toggleMenuBar) ||
        costumeCountCheck)
        return;
    // There are only two sets per member in the cache. Index 3 of member 1 would give (1 - 1) * 2
    // + 2 = 2, which is the slot of member 2, set 1.
    SetSet(1);
}

// A preview: takes the three worn keys, swaps in costumeKey for the part being browsed and dresses
// the model. With part "Hair", skin and body stay as worn. No worn key is stored and nothing is
// sent; ShopChois does that.
void MainLive2D::CostumeChois(const std::string& costumeKey) {
    if (keys::SpeechType.Get().empty() || keys::SpeechActionType.Get().empty()) {
        Show(dialogueBackground, false);
        return;
    }
    if (costumeCountCheck) return;
    // Holds off another preview and the set toggles until TextureSetting has returned. A return
    // added between here and the reset would leave them all blocked.
    costumeCountCheck = true;
    const int member = MemberOr1(keys::CurrentCharacter.Get());
    currentCharacter = member;
    const std::string suffix = Suffix(member, ShownSet());
    std::string skin = keys::Skin(suffix).Get();
    std::string hair = keys::Hair(suffix).Get();
    std::string body = keys::Body(suffix).Get();
    const std::string part = PartKey();
    if (part == "Skin") skin = costumeKey;
    if (part == "Hair") hair = costumeKey;
    if (part == "Body") body = costumeKey;
    TextureSetting(skin, hair, body);
    costumeCountCheck = false;
}

void MainLive2D::ShopChois(const std::string& costumeKey) {
    Show(dialogueBackground, false);
    const int member = keys::CurrentCharacter.Get();
    const int set = ShownSet();
    std::string part = keys::PartKey.Get();

    if (IsMember(member) && (part == "Body" || part == "Skin" || part == "Hair")) {
        // Keeps the texture cache the story player reads in step with the choice. The column
        // follows the part, such as "Hair_Texture", and member 3 in set 2 lands in slot (3 - 1) *
        // 2 + (2 - 1) = 5. The bound check covers lists that are not filled.
        if (const CSVRow* row = CSVReader::Find(costumeData, "CostumeID", costumeKey)) {
            const std::string path = row->Text(part + "_Texture");
            const auto index = static_cast<std::size_t>(CacheIndex(member, set));
            auto& list = part == "Body" ? body2dList : part == "Skin" ? skin2dList : hair2dList;
            if (index < list.size()) list[index] = game::LoadTexture(path);
        }
    }
    if (part.empty()) {
        part = "Body";
        keys::PartKey.Set(part);
    }
    if (!IsMember(member)) {
        engine::Log("home costume: no member ", member);
        return;
    }
    currentCharacter = member;
    const std::string suffix = Suffix(member, set);
    const bool known = part == "Body" || part == "Skin" || part == "Hair";
    // Already worn: no key is written, nothing is sent and the model is not dressed again.
    if (known && Store().GetText(part + suffix) == costumeKey) return;

    keys::CostumeKey.Set(costumeKey);
    // An unknown part changes no worn key; the model is then dressed in what was stored before.
    if (known) {
        Store().SetText(part + suffix, costumeKey);
        // The local key is already set here, so without a costume row or a backend the choice
        // still holds on the device. For "Hair" the field sent is "HairTxId".
        const std::string indate = keys::CostumeIndate(suffix).Get();
        if (!indate.empty() && backend::HasCurrent())
            SendCostumeWear(
                backend::Write::Update("CostumeInform", indate, {{part + "TxId", costumeKey}}));
    }
    // Read again after the store, so the new part is among the three keys.
    TextureSetting(keys::Skin(suffix).Get(), keys::Hair(suffix).Get(), keys::Body(suffix).Get());
}

// The costume worn is kept on the service; a failure re-sends this write as it was.
void MainLive2D::SendCostumeWear(backend::Write write) {
    backend::Current().Send(Life(), write, [this, write](const backend::Reply& r) {
        // The callback holds its own copy of the write, so a costume chosen later does not alter
        // the one kept for sending again. A Busy reply is not held.
        if (!r.IsSuccess() && !r.Is(backend::ReplyKind::Busy) && netReconnectManager)
            netReconnectManager->HoldWrite(write);
        retry::Failed(netReconnectManager, r, "CostumeWear", 3);
    });
}

// Steps from currentCharacter, not from the shared key as the costume room does, and wraps from 5
// to 1. The selection is cleared before the change so that it does not carry over to the next
// member.
void MainLive2D::ShopRightBu() {
    currentCharacter = currentCharacter + 1 > kMembers ? 1 : currentCharacter + 1;
    keys::SelCostume.Set("");
    CharacterChange(currentCharacter);
}

// The mirror of ShopRightBu: 1 wraps to 5, and so does 0, the value before a member has been set.
void MainLive2D::ShopLeftBu() {
    currentCharacter = currentCharacter - 1 < 1 ? kMembers : currentCharacter - 1;
    keys::SelCostume.Set("");
    CharacterChange(currentCharacter);
}

void MainLive2D::ProduceLockCheck() {
    if (!locks) return;
    for (const char* id : {"PdTap", "MailBox", "Mission", "ShopTap", "GiftShop", "Gift"})
        locks->ContentLockSet(id);
}

void MainLive2D::ChProduceLockCheck() {
    // The group is shown even without a lock manager; only the lock checks are skipped then.
    Show(producerGroup, true);
    if (!locks) return;
    for (const char* id : {"PdTask", "PdDormitory", "PdFandom", "PdTV", "PdCF"})
        locks->ContentLockSet(id);
}
