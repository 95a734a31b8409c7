#pragma once
// Switches the shop area between its three panels: the shop menu, the costume shop and the
// item shop.
#include <functional>
#include <vector>

#include "platform/engine.h"
#include "ui/CSVReader.h"

class ItemShopTBList;
class ShopTBList;

class ShopManager : public engine::Behaviour {
  public:
    // Scene wiring.
    engine::SceneObject* panels[3] = {nullptr, nullptr, nullptr};  // menu, costumes, items
    engine::SceneObject* toggleMenuBar = nullptr;
    engine::SceneObject *rightBu = nullptr, *leftBu = nullptr;
    engine::SceneObject* dialogueBox = nullptr;
    std::vector<engine::Text*> gemTx, coinTx;
    engine::AudioSource* musicSource = nullptr;
    std::function<void()> stopHomeMusic;
    std::function<void(int)> shopCostumeChange;
    ItemShopTBList* itemShopTBList = nullptr;
    ShopTBList* shopTBList = nullptr;

    void CostumeShop();
    void ItemShop();
    void CoinShop();
    void ShopExitBu();

    void Start() override;

  private:
    void Panel(int n);
    void Music();
    void Balances();
    void DialogueY(float y);
    CSVTable soundData_;
};
