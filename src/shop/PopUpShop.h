#pragma once
// The quick refill of an empty charge count: with the content's refill item (a slider picks how
// many charges) when the player holds enough of it, else once a game day with 200 Gem up to the
// cap. Each refill is one transaction with one operation id: what it takes, on the condition that
// the player holds it, and what it gives; a failure re-sends exactly that write, so it applies
// once. After it the count's owner takes the new count and its screen is called back.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"

class NetworkReconnectManager;
class OptionManager;

namespace shop {

// The columns of a content key in `ContentInform` (mirrored under the same local keys).
struct RefillColumns {
    const char* content;
    const char* countColumn;
    const char* gemColumn;   // 1 once the day's Gem refill is used
    const char* timeColumn;  // the refill time
};
const std::vector<RefillColumns>& RefillTable();
const RefillColumns* FindRefill(std::string_view contentKey);
// How many charges `balance` items buy at `perCharge` each (0 when nothing is charged per item).
int ItemRefills(int balance, int perCharge);

}  // namespace shop

class PopUpShop : public engine::Behaviour {
  public:
    static constexpr int kGemPrice = 200;

    // Scene wiring.
    engine::Template itemPopUpPref;   // texts: name, description, count; image: icon; slider;
                                      // buttons: cancel, confirm, minus, plus
    engine::Template pointPopUpPref;  // texts: use, price; buttons: close, refill
    engine::SceneObject* prefParent = nullptr;
    std::vector<engine::Text*> gemTx;  // the home screen's Gem texts
    engine::SceneObject* stageDetailPopUp = nullptr;
    engine::SceneObject* gemPanel = nullptr;
    OptionManager* optionManager = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    // The screen of each content, called back after a refill (and for tasks when the popup
    // closes); `taskCheck` re-reads the task panel when the Gem offer closes or is used up.
    std::map<std::string, std::function<void()>, std::less<>> callBack;
    std::function<void()> taskCheck;

    // The open popups (none when closed).
    engine::SceneObject* itemPopUp = nullptr;
    engine::SceneObject* pointPopUp = nullptr;
    engine::Text* countTx = nullptr;
    engine::Slider* countSlider = nullptr;
    int sliderMax = 0;

    void ChargingSetBu(std::string itemKey);
    // Item popup.
    void SliderStep(float value);
    void MinusCount();
    void PlusCount();
    void PopUpCancel();
    void PointUpSet();
    void ResourceSet();
    // Gem popup.
    void ChargingPointSet();
    void PointChargingDown();
    void PointUpBu();
    void ResourceUpdate();

    bool Refilling() const { return refill_.has_value(); }
    void RegisterRetry(NetworkReconnectManager& retry);
    void Update() override;
    // The back key of this frame is taken by (or closed) one of the popups.
    bool BackAnswered() const;

  private:
    std::uint64_t backFrame_ = ~std::uint64_t{0};
    struct Refill {
        std::string content;
        bool gem = false;
        int charges = 0;  // item refill: charges bought
        int items = 0;    // item refill: items taken
        int cap = 0;      // Gem refill: the count it sets
        std::string item, stamp, retryKey;
        backend::Write write;
    };
    void OpenItemPopUp(const std::string& item);
    void ShowCount(int value);
    void GemPath(const std::string& itemKey);
    void SendRefill();
    void RefillReply(const backend::Reply& reply, const std::string& operationId);
    void Applied();
    void CallBack(const std::string& content);
    void HeadLine(const std::string& key);
    void GemLabels();

    std::optional<Refill> refill_;
    std::optional<backend::Json> contentRows_;  // read when the Gem popup opened
};
