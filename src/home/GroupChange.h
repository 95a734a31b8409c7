#pragma once
// The home scene's overlay groups: the options popup (sound volumes and mutes, version, coupon,
// notices, account deletion), the coupon popup, the notices group, the exit popup and the back
// key over them. Test builds (BELLU_DEV_PANEL) also carry the developer panel.
#include <optional>
#include <string>
#include <vector>

#include "home/HomeKeys.h"
#include "platform/backend.h"
#include "platform/engine.h"

class EffectSoundManager;
class MainInformRewards;
class NoticeTBList;
class OptionManager;
class DBListManager;
class NetworkReconnectManager;

class GroupChange : public engine::Behaviour {
  public:
    engine::SceneObject* loginPanel = nullptr;
    engine::Template optionPref;
    engine::SceneObject* optionParent = nullptr;
    engine::Template exitPref;
    engine::SceneObject* noticeGroup = nullptr;
    engine::SceneObject* exitParent = nullptr;
    engine::SceneObject* questPanel = nullptr;
    engine::SceneObject* diaGroup = nullptr;
    engine::SceneObject* couponPopUp = nullptr;
    engine::InputField* inputField = nullptr;
    engine::Text *userLvTx = nullptr, *rankLvTx = nullptr, *chLvTx = nullptr, *chFavorTx = nullptr,
                 *coinTx = nullptr, *gemTx = nullptr;
    engine::AudioSource *voiceAu = nullptr, *bgmAu = nullptr, *effAu = nullptr;
    MainInformRewards* mainInformManager = nullptr;
    NoticeTBList* noticeTBList = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;
    OptionManager* optionManager = nullptr;
    DBListManager* dbList = nullptr;
    engine::Template deletePref;  // the account deletion's confirm popup

    engine::SceneObject* optionGroup = nullptr;
    engine::SceneObject* exitPopUp = nullptr;
    engine::SceneObject* deletePopUp = nullptr;
    std::string couponKey;

    // Options popup.
    void OptionBu();
    void BGMSetting(float v);
    void EffectSetting(float v);
    void VoiceSetting(float v);
    void BGMSoundZero(bool on);
    void EffectSoundZero(bool on);
    void VoiceSoundZero(bool on);
    void DecoCancel();

    // Coupon.
    void CouponSet();
    void InputNickNameSetting(const std::string& text);
    // Redeems the typed code: the service spends it and writes its mail in one write.
    void CouponConfirm();
    // The redeem's reply: the coupon's mail is in the box.
    void PostSet(const backend::Reply& reply);
    void CouponDown();
    // Registers the coupon's retry row on the scene's retry manager.
    void RegisterRetry(NetworkReconnectManager& retry);

    // Notices.
    void NoticeIni();
    void NoticeDown();

    // Account deletion: a confirm popup, then every row of the player's tables, all or none.
    void PlayUserAllIni();
    void DeleteCancel();
    void DeleteConfirm();

    // Exit popup.
    void ExitConfirm();
    void PopUpCancel();
    void PopUpConfirm();

    void Update() override;

#ifdef BELLU_DEV_PANEL
    // Developer panel (test builds only).
    void UserChange();
    void SettingDown();
    void ChBu(int member);
    void ChSetting();
    void UserLvSetting() { keys::SettingValue.Set(1); }
    void RankLvSetting() { keys::SettingValue.Set(2); }
    void ChLvSetting() { keys::SettingValue.Set(3); }
    void ChFavorSetting() { keys::SettingValue.Set(4); }
    void EnterSubMit();
    void GoldUp();
    void GemUp();
    void LogOutBu();
    void QuestSetting();
    void SkillSetting();
    void AlbumSetting();
#endif

  private:
    // A redeem sent and not yet answered with success or a refusal: re-sent as it stands.
    struct PendingCoupon {
        std::string code;
        backend::Write write;
        int sends = 0;
        bool inFlight = false;
    };
    void SendCoupon();
    std::optional<PendingCoupon> coupon_;
    NetworkReconnectManager* netReconnectManager = nullptr;

    void SetSlider(std::size_t index, float v);
#ifdef BELLU_DEV_PANEL
    void AddCurrency(const char* column, engine::Text* shown);
#endif
};
