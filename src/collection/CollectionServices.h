#pragma once
// What other rooms call in the collection room. Until it is built, CollectionServicesStandIn
// records each call; in place of the costume list it lists the member's costumes of the part
// being chosen, each cell equipping its costume, so that the costume room can be played.
#include <functional>
#include <string>

#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/ServiceCalls.h"
#include "ui/UiKit.h"

class CollectionServices {
  public:
    virtual ~CollectionServices() = default;
    // Rebuilds the costume room's list for "CurrentCharacter", "PartKey" and "SetNum".
    virtual void CostumeIni() = 0;
    // Rebuilds the costume book for "CurrentCharacter" and "CollType".
    virtual void LoadData() = 0;
    // Opens the photo-card album tab.
    virtual void PhotoIni() = 0;
    // Levels up the selected card ("TargetPhotoID") by 1 or 10 levels.
    virtual void LevelUpBu(int lvTypeCount) = 0;
    // Closes the fan-level-up view.
    virtual void FanUpDown() = 0;
};

class CollectionServicesStandIn : public engine::Behaviour, public CollectionServices {
  public:
    // Where the cells go (the costume list's scroll content) and what a cell's tap does.
    engine::SceneObject* costumeContent = nullptr;
    std::function<void(const std::string& costumeKey)> onEquip;

    void CostumeIni() override {
        engine::LocalStore& store = engine::Store();
        ui::ServiceCalls::Record(
            "CostumeTBList.CostumeIni",
            {std::to_string(store.GetInt("CurrentCharacter")), store.GetText("PartKey"),
             std::to_string(store.GetInt("SetNum"))});
        if (!costumeContent) return;
        for (std::size_t i = 0; i < costumeContent->ChildCount(); ++i) {
            engine::SceneObject& old = costumeContent->Child(i);
            old.SetActive(false);
            old.Destroy();
        }
        int member = store.GetInt("CurrentCharacter");
        if (member < 1 || member > 5) member = 1;
        std::string part = store.GetText("PartKey");
        if (part.empty()) part = "Body";
        float y = 0;
        for (const CSVRow& row : CSVReader::Read("TableList/DT_CharacterCostume")) {
            if (row.Text("Part") != part || row.Int("Character_ID") != member) continue;
            const std::string id = row.Text("CostumeID");
            auto& cell = ui::AddButton(*costumeContent, "Cell_" + id, row.Text("Name_Text").c_str(),
                                       {0, y}, {300, 70});
            cell.OnClick().Add([this, id] {
                if (onEquip) onEquip(id);
            });
            y -= 80;
        }
    }
    void LoadData() override { ui::ServiceCalls::Record("CollectionTBList.LoadData"); }
    void PhotoIni() override { ui::ServiceCalls::Record("PhotoCardTBList.PhotoIni"); }
    void LevelUpBu(int lvTypeCount) override {
        ui::ServiceCalls::Record("PhotoCardTBList.LevelUpBu", {std::to_string(lvTypeCount)});
    }
    void FanUpDown() override { ui::ServiceCalls::Record("PhotoCardTBList.FanUpDown"); }
};
