#pragma once
// The title scene's controller: start-up (backend initialisation, server status, consent, title
// page), sign-in (guest and Play Games federation) and the account check that creates a new
// player's rows or wipes an incomplete account.
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/backend.h"
#include "platform/engine.h"
#include "startup/title/PlayGamesPlatform.h"

class NetworkReconnectManager;
class OptionManager;
class EffectSoundManager;
class CredentialStore;
class BuildSettings;

class LoginManager : public engine::Behaviour {
  public:
    // Scene elements, wired by the scene builder.
    engine::Image* mainImg = nullptr;
    engine::Text* touchTx = nullptr;
    engine::Text* lodingTx = nullptr;
    engine::SceneObject* versionCheckObj = nullptr;
    engine::Template gameOutPref;
    engine::SceneObject* gameOutParent = nullptr;
    engine::SceneObject* lodingBG = nullptr;
    engine::SceneObject* lodingDeco = nullptr;
    engine::SceneObject* loginChoisObj = nullptr;
    engine::SceneObject* policyGroup = nullptr;
    engine::Template infoPref;
    engine::SceneObject* prefParent = nullptr;
    engine::AudioSource* auSource = nullptr;
    engine::Toggle* policyTo1 = nullptr;
    engine::Toggle* policyTo2 = nullptr;
    OptionManager* optionManager = nullptr;
    NetworkReconnectManager* netReconnectManager = nullptr;
    EffectSoundManager* effectSoundManager = nullptr;

    // State.
    engine::ClipRef auClip;
    engine::SceneObject* gameOutObj = nullptr;
    GoogleSignInConfig configuration;
    bool federCheck = false;
    bool loginCheck = false;
    bool testCheck = false;
    backend::Reply federBro;
    int iniCount = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Registers the title's retry keys with the scene's retry manager.
    void RegisterRetrySteps(NetworkReconnectManager& retry);

    // Start-up.
    void BackIniSet();
    void StartCheckManager();
    void InitializeBackend(const backend::Reply& reply);
    void PolicySet();
    void PolicyBu1();
    void PolicyBu2();
    void AllAgreeBu();
    void AgreeBu();
    void OutReSetting();
    void DelaySet();

    // Sign-in.
    void VersionCheckManager();
    void BacVersionCheck(const backend::Reply& reply);
    void VersionCheckConfirm();
    void GameStop();
    void LoginChois();
    void SignAsync(std::string id, std::string password);
    void LoginAsync(std::string id, std::string password);
    void ReLogin();
    void GoogleLogin();
    void StartMainBu();
    void UserAddCheck();
    void GoogleSignUp();
    void OnAuthenticationFinishedSync(const GoogleSignInResult& result);
    void GoogleLoginStart();

    // Account check, creation chain and wipe.
    void LoginCheck();
    void DefaultCostumeSet(const backend::Reply& reply);
    void ChainStep(std::size_t index);  // CostumeIns1 .. ProduIns1
    void WipeStep(std::size_t index);   // CostumeCor .. ProducerCor

    // Keys of the local store that belong to the device, not to an account.
    static bool IsDeviceKey(const std::string& key);

  private:
    engine::Task InitialCor(int n);
    engine::Task LoginPageStart();
    engine::Task LodinProcess();

    backend::Client& Client();
    CredentialStore& Credentials();
    PlayGamesPlatform& Games();
    const BuildSettings& Settings();

    // Retry convention: stores the key (and, for the guest steps, the id) and enters table 1.
    void Fail(const std::string& key);
    // The same, holding the step's write so that its re-run sends it again unchanged.
    void FailWrite(const std::string& key, const backend::Write& write);
    void FailGuest(const std::string& key, const std::string& id, const std::string& password);
    bool Busy(const backend::Reply& reply);
    void NewGuest();
    std::optional<std::string> StoredPassword(const std::string& id);
    void FederationSignIn(bool atOnce, bool userAdd);
    void SendLoginFail(const std::string& road);
    // A sign-in road is through; the first one reaches the account check.
    void SignedIn(const std::string& account);
    void SwitchAccount(const std::string& account);
    void StartChain();
    void SendChainStep(std::size_t index, backend::Write write);
    // A wipe step's delete that failed, sent again; then the step reads its table again.
    void ResendWipeDelete(std::size_t index, backend::Write write);

    // One sign-in at a time: a road claims the sign-in ("guest:<id>" or "google") before it sends
    // its request and gives it back when that road fails, so the other road never switches the
    // client's session under a running account check.
    bool Claim(const std::string& road);
    void Release(const std::string& road);
    std::string claim_;

    bool accountCheckStarted_ = false;  // one account check per visit of the title
    bool wiped_ = false;                // the chain's tables were cleared during this visit
    std::string pendingAccount_;        // account of a guest login waiting for its token login
    std::string unconfirmedGuest_;      // a guest an earlier run made but never stored the ID of
    std::set<std::string> deleted_;     // row keys the current wipe step deleted
};
