/*
 * Moves the shop area between its panels by switching scene objects, music, balances and the
 * dialogue box together. Each entry method hides the toggle menu bar and shows one panel;
 * ShopExitBu brings back the bar and panel 0.
 */
#include "shop/ShopManager.h"

#include "game/SharedKeys.h"
#include "platform/culture.h"
#include "shop/ItemShopTBList.h"
#include "shop/ShopRules.h"
#include "shop/ShopTBList.h"
#include "ui/UiKit.h"

namespace {

using engine::Store;

}  // namespace

void ShopManager::Start() { soundData_ = CSVReader::Read("TableList/DT_SoundBGM"); }

void ShopManager::Panel(int n) {
    // Showing one panel hides the other two, so callers never close the previous one.
    for (int i = 0; i < 3; ++i) ui::SetActive(panels[i], i == n);
}

void ShopManager::Music() {
    if (stopHomeMusic) stopHomeMusic();
    if (musicSource == nullptr) return;
    const CSVRow* track = CSVReader::Find(soundData_, "ID", "BGM_Main_1");
    musicSource->Stop();
    // Without a track row the clip is null and the Play below is skipped, leaving silence.
    musicSource->clip = track ? engine::LoadAudioClip(track->Text("Skin_Texture")) : nullptr;
    musicSource->loop = true;
    // A stored level of 0.6 plays at 0.2; muted music still runs, at about 0.0003.
    const float volume = keys::BgmMute.Get() == "true" ? 0.001f : keys::BGMValue.Get();
    musicSource->volume = volume / 3;
    if (musicSource->clip) musicSource->Play();
}

void ShopManager::Balances() { shop::ShowBalances(gemTx, coinTx); }

void ShopManager::DialogueY(float y) {
    if (dialogueBox == nullptr) return;
    ui::RectOf(*dialogueBox).position.y = y;
}

void ShopManager::CostumeShop() {
    Music();
    ui::SetActive(toggleMenuBar, false);
    Panel(1);
    ui::SetActive(rightBu, true);
    ui::SetActive(leftBu, true);
    keys::SelCostume.Delete();
    Balances();
    DialogueY(-130);
    if (shopCostumeChange) shopCostumeChange(keys::CenterCh.Get());
    if (shopTBList) shopTBList->DefaultLoadData();
}

void ShopManager::ItemShop() {
    Music();
    ui::SetActive(toggleMenuBar, false);
    Panel(2);
    Balances();
    if (itemShopTBList) itemShopTBList->DiaShopMove();
}

// Unlike ItemShop, this leaves the music as it is.
void ShopManager::CoinShop() {
    ui::SetActive(toggleMenuBar, false);
    Panel(2);
    Balances();
    if (itemShopTBList) itemShopTBList->CoinShopMove();
}

void ShopManager::ShopExitBu() {
    // Undoes the -130 height that CostumeShop sets.
    DialogueY(-245);
    ui::SetActive(rightBu, false);
    ui::SetActive(leftBu, false);
    ui::SetActive(toggleMenuBar, true);
    Panel(0);
}
