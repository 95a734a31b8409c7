#pragma once
// The home scene on the shipped content with the shop room, and the terminal store behind it
// (signed with the service's install secret), as `bellu` runs them.
#include <memory>
#include <string>

#include "home/HomeSceneWorld.h"
#include "platform/store.h"
#include "shop/ShopGrantManager.h"
#include "shop/ShopGroupManager.h"

namespace shop_test {

class ShopWorld {
  public:
    explicit ShopWorld(home_test::SceneOptions options = {.tutoStep = 8},
                       std::filesystem::path content = {})
        : s(std::move(options), std::move(content)) {
        shop = std::make_unique<store::TerminalStore>(s.W().Content() / "Service" / "store.json",
                                                      s.W().Service().IdTokenSecret());
        store::SetCurrent(shop.get());
        ok = s.Load();
    }
    ~ShopWorld() { store::SetCurrent(nullptr); }

    ShopGroupManager& M() { return *s.W().Find("ShopRoom")->Get<ShopGroupManager>(); }
    ShopGrantManager& G() { return *s.W().Find("ShopRoom")->Get<ShopGrantManager>(); }
    support::World& W() { return s.W(); }
    engine::LocalStore& Store() { return s.Store(); }

    // A `ResourceInform` balance on the service and in the mirror.
    void SetBalance(const std::string& column, int n, bool mirror = true) {
        const auto rows = W().Rows("ResourceInform");
        W().Client().UpdateSync("ResourceInform", backend::InDateOf(rows.at(0)), {{column, n}});
        if (mirror) Store().SetInt(column, n);
    }
    std::int64_t Cell(const std::string& table, const std::string& column) {
        const auto rows = W().Rows(table);
        return rows.empty() ? -1 : backend::IntOf(rows.at(0), column);
    }
    std::string Headline() { return W().TextOf("Canvas/HeadLineBG/HeadLineTx"); }
    engine::SceneObject* Popup(const std::string& name) {
        return W().Find("Canvas/PopupParent/" + name);
    }
    void Settle(int frames = 6) { W().Frames(frames); }
    // The shop tab turned on (as its toggle does; the tab may be locked at the start).
    void OpenShop() {
        s.View().shopTo->SetIsOn(true);
        Settle(3);
    }
    void CloseShop() {
        s.View().homeTo->SetIsOn(true);
        Settle(1);
    }

    home_test::HomeScene s;
    std::unique_ptr<store::TerminalStore> shop;
    bool ok = false;
};

}  // namespace shop_test
