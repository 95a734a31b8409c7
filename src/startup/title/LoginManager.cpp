/*
 * Takes the title screen from service start-up to a signed-in player with a complete account, then
 * loads the next scene. Initialisation leads to the server status, then to the policy consent and
 * sign-in; the Google road and the guest road compete for claim_, and both end in SignedIn. From
 * there LoginCheck decides between loading, wiping and creating the account's rows. A step that
 * ends in Fail or its variants leaves its key with the retry manager, which runs it again through
 * the table built in RegisterRetrySteps. Two flags set in replies are picked up by Update.
 */
#include "startup/title/LoginManager.h"

#include <algorithm>
#include <chrono>

#include "game/PlayerTables.h"
#include "game/SharedKeys.h"
#include "platform/culture.h"
#include "startup/loading/LodingState.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "startup/title/BuildSettings.h"
#include "startup/title/CredentialStore.h"
#include "startup/title/StartupPlatform.h"
#include "startup/title/TitleKeys.h"
#include "ui/EffectSoundManager.h"
#include "ui/OptionManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

constexpr const char* kChecking = "데이터 정보 체크중";
constexpr const char* kWiping = "데이터 초기화중";

engine::LocalStore& Store() { return engine::Store(); }

// A field of a reply body; null when the body is no object or lacks it.
backend::Json Field(const backend::Json& body, const char* name) {
    if (!body.is_object()) return nullptr;
    auto it = body.find(name);
    return it == body.end() ? backend::Json() : *it;
}

}  // namespace

backend::Client& LoginManager::Client() { return backend::Current(); }
CredentialStore& LoginManager::Credentials() { return *startup_platform::Current().credentials; }
PlayGamesPlatform& LoginManager::Games() { return *startup_platform::Current().games; }
const BuildSettings& LoginManager::Settings() { return startup_platform::Current().settings; }

// ---- Start-up -----------------------------------------------------------------------------------

void LoginManager::Awake() {
    configuration =
        GoogleSignInConfig{Settings().Get(BuildSettings::SignInWebClientId), true, true};
}

// Play Games must be set up before BackIniSet, because the chain begun there can reach GoogleLogin
// without any further tap.
void LoginManager::Start() {
    loginCheck = false;

    PlayGamesConfig config;
    config.requestServerAuthCode = true;
    config.forceRefresh = false;
    config.requestIdToken = true;
    config.requestEmail = true;
    Games().InitializeInstance(config);
    Games().SetDebugLog(false);
    Games().Activate();

    float music = 1.0f;
    // A stored 0 stands for sound settings not made yet: the defaults are written, and the 1
    // stored here keeps later runs from overwriting the player's values.
    if (keys::DefaultBGMValue.Get() == 0.0f) {
        keys::DefaultBGMValue.Set(1.0f);
        keys::BgmMute.Set("false");
        keys::BGMValue.Set(1.0f);
        keys::EffectValue.Set(1.0f);
    } else {
        music = keys::BGMValue.Get();
    }

    auClip = engine::LoadAudioClip("Sound/BGM/BGM_Title_Starbloom");
    if (auSource != nullptr) {
        auSource->clip = auClip;
        auSource->loop = true;
        // Full music volume 1.0 plays at about 0.33; mute lowers the volume to 0.001 and leaves
        // the clip playing.
        auSource->volume = keys::BgmMute.Get() == "true" ? 0.001f : music / 3.0f;
        auSource->Play();
    }

    if (policyGroup != nullptr) policyGroup->SetActive(keys::PolicyCheck.Get() == 0);
    BackIniSet();
}

void LoginManager::BackIniSet() {
    Client().Initialize([this](const backend::Reply& reply) {
        if (reply.IsSuccess() && Client().IsInitialized()) {
            StartCheckManager();
        } else {
            RunTask(InitialCor(iniCount));
            ++iniCount;
        }
    });
}

// For n of 0, 1 and 2 the initialisation is repeated after one second; from 3 on, the retry
// manager takes over.
engine::Task LoginManager::InitialCor(int n) {
    co_await engine::WaitSeconds(1.0);
    if (n <= 2) {
        BackIniSet();
    } else {
        // The initialisation keeps its own retry key, so the scheme re-runs it and no stale step.
        retry::SetConnectKey("BackIniSet");
        netReconnectManager->ReconnectSet();
    }
}

void LoginManager::StartCheckManager() {
    Client().GetServerStatus(Life(), [this](const backend::Reply& r) {
        if (r.IsSuccess()) {
            InitializeBackend(r);
        } else if (!Busy(r)) {
            Fail("StartCheckManager");
        }
    });
}

void LoginManager::InitializeBackend(const backend::Reply& reply) {
    auto status = backend::ReadInt(Field(reply.GetBody(), "serverStatus"));
    if (!status) {
        // A reply without a readable status is the status check's failure.
        engine::Log("title: server status reply without a status");
        Fail("StartCheckManager");
        return;
    }
    // Cleared only after the status was read, so replies that cannot be used keep counting as
    // failed attempts.
    retry::ResetConnectCount();
    if (*status == 0) {
        PolicySet();
        RunTask(LoginPageStart());
        // A player who agreed on an earlier run is signed in without pressing anything; a new one
        // gets there through AgreeBu.
        if (keys::PolicyCheck.Get() == 1) GoogleLogin();
    } else if (*status == 2) {
        gameOutObj = &engine::Instantiate(gameOutPref, gameOutParent);
        ui::ShowPopup(*gameOutObj);
        ui::AddNthButtonAction(gameOutObj, 0, [this] { OutReSetting(); });
    }
}

void LoginManager::OutReSetting() {
    if (effectSoundManager != nullptr) effectSoundManager->SoundCheck("GameOutObj");
    LodingState::LoadScene("LoginStart");
}

void LoginManager::PolicySet() {
    if (keys::PolicyCheck.Get() == 0) {
        Client().GetPolicy(Life(), [this](const backend::Reply& r) {
            if (r.IsSuccess()) {
                retry::ResetConnectCount();
                if (policyGroup != nullptr) policyGroup->SetActive(true);
            } else if (!Busy(r)) {
                Fail("PolicySet");
            }
        });
    } else if (policyGroup != nullptr) {
        policyGroup->SetActive(false);
    }
}

void LoginManager::PolicyBu1() { engine::OpenURL(Settings().Get(BuildSettings::TermsPage)); }
void LoginManager::PolicyBu2() { engine::OpenURL(Settings().Get(BuildSettings::PrivacyPage)); }

void LoginManager::AllAgreeBu() {
    if (policyTo1 != nullptr) policyTo1->SetIsOn(true);
    if (policyTo2 != nullptr) policyTo2->SetIsOn(true);
}

void LoginManager::AgreeBu() {
    // A missing toggle counts as not agreed, so consent is never stored unless both boxes were
    // seen ticked.
    const bool agreed =
        policyTo1 != nullptr && policyTo2 != nullptr && policyTo1->IsOn() && policyTo2->IsOn();
    if (!agreed) {
        if (optionManager != nullptr) optionManager->HeadLineSet("System_MSS_25");
        return;
    }
    keys::PolicyCheck.Set(1);
    if (policyGroup != nullptr) policyGroup->SetActive(false);
    GoogleLogin();
}

// Fades the main image in, then blinks the touch text for as long as the task runs. It also raises
// loginCheck, without which LoginChois returns at once.
engine::Task LoginManager::LoginPageStart() {
    loginCheck = true;
    co_await engine::NextFrame();
    float t = 0;
    while (true) {
        // Half of the frame time is added, so the fade takes about two seconds: at 60 frames a
        // second t grows by 1/120 a frame and reaches 1 after about 120 frames.
        t += static_cast<float>(engine::Time().SmoothDeltaTime() / 2.0);
        if (mainImg != nullptr) mainImg->color = engine::Color::White(std::min(t, 1.0f));
        if (t >= 1.0f) break;
        co_await engine::NextFrame();
    }
    t = 0;
    bool appearing = true;
    while (true) {
        t += static_cast<float>(engine::Time().SmoothDeltaTime() / 2.0);
        // t passes 1 before it is reset, hence the clamp. With t at 0.25 the value is 0.25 while
        // appearing and 0.75 while fading.
        if (touchTx != nullptr)
            touchTx->color = engine::Color::Black(std::clamp(appearing ? t : 1.0f - t, 0.0f, 1.0f));
        if (t > 1.0f) {
            appearing = !appearing;
            t = 0;
        }
        co_await engine::NextFrame();
    }
}

void LoginManager::DelaySet() {
    if (netReconnectManager != nullptr) netReconnectManager->DelaySet();
}

// Takes up the sign-in results that replies left as flags. Each flag is lowered before its work
// starts, so one reply is handled once.
void LoginManager::Update() {
    if (federCheck) {
        federCheck = false;
        backend::Reply saved = Client().SaveTokens(federBro);
        if (saved.IsSuccess()) {
            GoogleLoginStart();
        } else {
            engine::Log("title: token saving failed: " + saved.Describe());
            Release("google");
        }
    }
    if (testCheck) {
        testCheck = false;
        ReLogin();
    }
}

// ---- Retry convention -------------------------------------------------------------------------

bool LoginManager::Busy(const backend::Reply& reply) {
    // True means the reply has been dealt with by the delay notice. Callers test this before they
    // call Fail, so one failure does not raise both the notice and the reconnect.
    if (!reply.Is(backend::ReplyKind::Busy)) return false;
    DelaySet();
    return true;
}

// The key must be one that RegisterRetrySteps registers, and it has to be set before ReconnectSet,
// because that call is given no key of its own.
void LoginManager::Fail(const std::string& key) {
    retry::SetConnectKey(key);
    netReconnectManager->ReconnectSet();
}

// Holds the failed write next to its key, so the retry can send that same write again instead of
// building a second one.
void LoginManager::FailWrite(const std::string& key, const backend::Write& write) {
    retry::SetConnectKey(key);
    netReconnectManager->HoldWrite(write);
    netReconnectManager->ReconnectSet();
}

// The ID goes into the idTx key, from which the retry table reads it, while the password is handed
// to the retry manager and not written to a key here.
void LoginManager::FailGuest(const std::string& key, const std::string& id,
                             const std::string& password) {
    retry::SetConnectKey(key);
    keys::idTx.Set(id);
    netReconnectManager->HoldSecret(password);
    netReconnectManager->ReconnectSet();
}

// Maps each retry key to the code that repeats the step. A key passed to Fail, FailWrite or
// FailGuest needs an entry here, so a new step must be added to this table too.
void LoginManager::RegisterRetrySteps(NetworkReconnectManager& retry) {
    auto plain = [&](const std::string& key, std::function<void()> step) {
        retry.Register(key, 1, std::move(step));
    };
    plain("BackIniSet", [this] { BackIniSet(); });
    plain("StartCheckManager", [this] { StartCheckManager(); });
    plain("PolicySet", [this] { PolicySet(); });
    plain("GoogleLogin", [this] { GoogleLogin(); });
    plain("UserAddCheck", [this] { UserAddCheck(); });
    plain("VersionCheckManager", [this] { VersionCheckManager(); });
    plain("LoginCheck", [this] { LoginCheck(); });
    // The guest steps take the id from "idTx" and the password the retry manager holds; when it
    // holds none (never an empty password), it is read back from the credential storage.
    auto guest = [this](bool signUp) {
        return [this, signUp](const RetryArgs& args) {
            const std::string id = args.Text(0);
            std::string password = args.Secret();
            if (password.empty()) password = StoredPassword(id).value_or("");
            if (id.empty() || password.empty()) {
                NewGuest();
            } else if (signUp) {
                SignAsync(id, password);
            } else {
                LoginAsync(id, password);
            }
        };
    };
    retry.Register("SignAsync", 1, {{keys::idTx.Name(), RetryArgType::Text}}, guest(true));
    retry.Register("LoginAsync", 1, {{keys::idTx.Name(), RetryArgType::Text}}, guest(false));
    // A chain or wipe step that failed after building its write re-sends that write (same
    // operation id, so a write the service applied is not applied twice); after a restart there is
    // none and the step is built again.
    const auto& steps = PlayerTables::CreationStepNames();
    // The index is copied into the function, so the step name still leads to its place in the list
    // after the loop has ended.
    for (size_t i = 0; i < steps.size(); ++i)
        retry.Register(std::string(steps[i]), 1, {}, [this, i](const RetryArgs& args) {
            if (const backend::Write* w = args.HeldWrite()) {
                SendChainStep(i, *w);
            } else {
                ChainStep(i);
            }
        });
    const auto& wipe = PlayerTables::AccountWipe();
    for (size_t i = 0; i < wipe.size(); ++i)
        retry.Register(std::string(wipe[i].name), 1, {}, [this, i](const RetryArgs& args) {
            if (const backend::Write* w = args.HeldWrite()) {
                ResendWipeDelete(i, *w);
            } else {
                WipeStep(i);
            }
        });
}

// ---- Sign-in ----------------------------------------------------------------------------------

void LoginManager::VersionCheckManager() {
    Client().GetLatestVersion(Life(), [this](const backend::Reply& r) {
        if (r.IsSuccess()) {
            BacVersionCheck(r);
        } else if (!Busy(r)) {
            Fail("VersionCheckManager");
        }
    });
}

void LoginManager::BacVersionCheck(const backend::Reply& reply) {
    auto version = backend::ReadText(Field(reply.GetBody(), "version"));
    if (!version) {
        // A reply without a version cannot be compared: the step failed.
        Fail("VersionCheckManager");
        return;
    }
    retry::ResetConnectCount();
    // Tests for a difference, not for an order: an app at 1.3 also gets the popup when the service
    // names 1.2, and so does 1.2 against 1.2.0.
    if (*version != engine::AppVersion()) {
        if (versionCheckObj != nullptr) versionCheckObj->SetActive(true);
        return;
    }
    // LoginChois below returns unless loginCheck is up, and LoginPageStart is what raises it.
    RunTask(LoginPageStart());
    if (!ui::Trim(keys::LoginIDKey.Get()).empty()) {
        if (loginChoisObj != nullptr) loginChoisObj->SetActive(false);
        LoginChois();
    } else if (loginChoisObj != nullptr) {
        loginChoisObj->SetActive(true);
    }
}

void LoginManager::VersionCheckConfirm() {
    engine::OpenURL(Settings().Get(BuildSettings::StorePage));
}
void LoginManager::GameStop() { engine::Quit(); }

// Looks in the protected storage first, then under the old key in the local store, which for ID
// 0012345678 is LoginPWKey0012345678. The result is null when neither holds a password.
std::optional<std::string> LoginManager::StoredPassword(const std::string& id) {
    if (auto pw = Credentials().Get(id)) return pw;
    // Older installations kept the password in the local store: move it to the protected storage.
    const std::string legacy = "LoginPWKey" + id;
    if (!Store().HasKey(legacy)) return std::nullopt;
    std::string pw = Store().GetText(legacy);
    if (pw.empty()) return std::nullopt;
    // The old copy goes only after the new one is written; the other order could lose the
    // password, and with it the account.
    if (Credentials().Put(id, pw)) {
        Store().DeleteKey(legacy);
    } else {
        engine::Log("title: credential storage not writable; old password kept in place");
    }
    return pw;
}

void LoginManager::NewGuest() {
    std::string id = GuestCredentials::NewId();
    std::string password = GuestCredentials::NewPassword();
    // Kept before the sign-up: a kill before "LoginIDKey" is stored must not leave an account
    // that this device can never sign in to again.
    if (!Credentials().PutNewGuest(id, password))
        engine::Log("title: credential storage not writable");
    SignAsync(id, password);
}

// Admits one sign-in road at a time: the first to come stores its name, "google" or "guest:" plus
// the ID, and others are refused until Release. The same road may claim again, which lets
// SignAsync go on into LoginAsync.
bool LoginManager::Claim(const std::string& road) {
    if (claim_.empty() || claim_ == road) {
        claim_ = road;
        return true;
    }
    engine::Log("title: another sign-in is under way; this one ends");
    return false;
}

// Frees the claim only for its holder, and not once the account check has begun, so a late failure
// cannot let a second sign-in start.
void LoginManager::Release(const std::string& road) {
    if (claim_ == road && !accountCheckStarted_) claim_.clear();
}

// Picks the guest account to sign in, in this order: the stored ID, a guest still marked as new,
// the last guest of this device, a new guest.
void LoginManager::LoginChois() {
    if (!loginCheck) return;
    // A Google sign-in under way wins over the guest choice, while a guest claim passes here and
    // is judged by Claim. Searching backwards from position 0 tests whether the text starts with
    // the prefix.
    if (accountCheckStarted_ || (!claim_.empty() && claim_.rfind("guest:", 0) != 0)) return;
    loginCheck = false;
    const std::string id = std::string(ui::Trim(keys::LoginIDKey.Get()));
    if (id.empty()) {
        // A guest made by an earlier run that never got as far as storing its ID: that account
        // first (signed up when the service does not know it).
        if (auto guest = Credentials().NewGuest()) {
            if (auto password = Credentials().Get(*guest)) {
                // Remembered so that LoginAsync answers a refusal by signing this ID up instead of
                // making another guest.
                unconfirmedGuest_ = *guest;
                LoginAsync(*guest, *password);
                return;
            }
        }
        // A local store lost or damaged since: the guest this device signed in last is still
        // the player, and the loading mirrors its rows back.
        if (auto guest = Credentials().LastGuest()) {
            if (auto password = Credentials().Get(*guest)) {
                engine::Log("title: no stored guest ID; signing in the device's last guest again");
                LoginAsync(*guest, *password);
                return;
            }
        }
        NewGuest();
        return;
    }
    auto password = StoredPassword(id);
    if (!password) {
        // Without its password the stored account cannot sign in again.
        engine::Log("title: no password for the stored guest account; making a new one");
        NewGuest();
        return;
    }
    LoginAsync(id, *password);
}

// A conflict leads to LoginAsync just as success does: the ID is already known to the service, for
// example after a sign-up whose reply was lost.
void LoginManager::SignAsync(std::string id, std::string password) {
    if (!Claim("guest:" + id)) return;
    Client().SignUp(Life(), id, password, "qatester",
                    [this, id, password](const backend::Reply& r) {
                        if (r.IsSuccess()) {
                            retry::ResetConnectCount();
                            LoginAsync(id, password);
                        } else if (r.Is(backend::ReplyKind::Conflict)) {
                            LoginAsync(id, password);
                        } else {
                            Release("guest:" + id);
                            if (!Busy(r)) FailGuest("SignAsync", id, password);
                        }
                    });
}

// Success does not go on to the account check directly: the ID is stored, testCheck is raised, and
// Update then calls ReLogin.
void LoginManager::LoginAsync(std::string id, std::string password) {
    if (!Claim("guest:" + id)) return;
    Client().Login(Life(), id, password, [this, id, password](const backend::Reply& r) {
        if (r.IsSuccess()) {
            retry::ResetConnectCount();
            // The ID is stored here and the new-guest mark is cleared later, in ReLogin, so one of
            // the two names the guest throughout.
            keys::LoginIDKey.Set(id);
            pendingAccount_ = "guest:" + id;
            testCheck = true;
        } else if (r.Is(backend::ReplyKind::Unauthorized)) {
            Release("guest:" + id);
            // The note is cleared inside, so this happens once: a second refusal after the sign-up
            // no longer matches and goes to NewGuest.
            if (id == unconfirmedGuest_) {
                // The earlier run was stopped before its sign-up reached the service.
                unconfirmedGuest_.clear();
                SignAsync(id, password);
                return;
            }
            // This device's account is gone or its password wrong: it starts a new one.
            NewGuest();
        } else {
            Release("guest:" + id);
            if (!Busy(r)) FailGuest("LoginAsync", id, password);
        }
    });
}

// The prefix "guest:" has six characters, so substr(6) turns guest:0012345678 into 0012345678, the
// form under which the credential store keeps it.
void LoginManager::ReLogin() {
    // "LoginIDKey" was committed with the frame that stored it: the guest needs no mark now.
    if (pendingAccount_.rfind("guest:", 0) == 0 &&
        !Credentials().ConfirmGuest(pendingAccount_.substr(6)))
        engine::Log("title: credential storage not writable");
    Client().TokenLogin(Life(), [this](const backend::Reply&) { SignedIn(pendingAccount_); });
}

// Both ways lead to FederationSignIn, whose first argument tells whether the player was already
// authenticated. A refused authentication is logged and not put up for retry; the claim is not
// taken until FederationSignIn, so the guest road stays free meanwhile.
void LoginManager::GoogleLogin() {
    if (accountCheckStarted_) return;
    if (Games().IsAuthenticated()) {
        FederationSignIn(true, false);
        return;
    }
    Games().Authenticate(Life(), [this](bool ok) {
        if (!ok) {
            engine::Log("title: Play Games authentication failed");
            return;
        }
        FederationSignIn(false, false);
    });
}

void LoginManager::StartMainBu() {
    if (loginChoisObj != nullptr) loginChoisObj->SetActive(false);
    UserAddCheck();
}

void LoginManager::UserAddCheck() {
    if (accountCheckStarted_) return;
    if (Games().IsAuthenticated()) {
        FederationSignIn(true, true);
        return;
    }
    Games().Authenticate(Life(), [this](bool ok) {
        if (!ok) {
            engine::Log("title: Play Games authentication failed");
            return;
        }
        FederationSignIn(false, true);
    });
}

// atOnce is true when Play Games was already authenticated, userAdd when the call came from
// UserAddCheck. If a guest sign-in holds the claim, the call ends at the first line.
void LoginManager::FederationSignIn(bool atOnce, bool userAdd) {
    if (!Claim("google")) return;
    Client().FederationSignIn(Life(), Games().GetIdToken(), "google", "gpgs",
                              [this, atOnce, userAdd](const backend::Reply& r) {
                                  if (r.IsSuccess()) {
                                      if (atOnce) retry::ResetConnectCount();
                                      // Only this pairing goes through federCheck, so that Update
                                      // saves the tokens from the kept reply first. The other
                                      // three pairings go straight to GoogleLoginStart.
                                      if (userAdd && !atOnce) {
                                          federBro = r;
                                          federCheck = true;
                                      } else {
                                          GoogleLoginStart();
                                      }
                                      return;
                                  }
                                  Release("google");
                                  // Only the sign-in made at once on the login road shows the busy
                                  // popup for "403".
                                  if (atOnce && !userAdd && Busy(r)) return;
                                  Fail(userAdd ? "UserAddCheck" : "GoogleLogin");
                                  SendLoginFail(userAdd ? "UserAdd" : "Google");
                              });
}

// Sent without an owner and with an empty callback: the callback uses nothing of this object, and
// a log that fails changes nothing in the sign-in.
void LoginManager::SendLoginFail(const std::string& road) {
    const PlayGamesUser user = Games().LocalUser();
    backend::Json row = backend::Json::object();
    row["Login"] = road;
    row["ID"] = user.id;
    row["Name"] = user.name;
    Client().InsertLog(backend::NoOwner, "LoginFail", row, [](const backend::Reply&) {});
}

void LoginManager::GoogleSignUp() {
    Games().GoogleSignIn(Life(), configuration,
                         [this](GoogleSignInResult r) { OnAuthenticationFinishedSync(r); });
}

// Success signs in through UserAddCheck rather than with the result itself. A cancelled or faulted
// attempt ends here without a retry, and the claim is not touched.
void LoginManager::OnAuthenticationFinishedSync(const GoogleSignInResult& result) {
    switch (result.status) {
        case GoogleSignInResult::Status::Faulted:
            if (result.hasSignInError) {
                engine::Log("Got Error: " + std::to_string(result.errorStatus) + ", " +
                            result.errorMessage);
            } else {
                engine::Log("Got Unexpected Exception?!?");
            }
            return;
        case GoogleSignInResult::Status::Cancelled:
            return;
        case GoogleSignInResult::Status::Succeeded:
            UserAddCheck();
            return;
    }
}

// Tries a token login first, then a refresh. Only when both fail is the claim given up, which
// leaves the title open for another attempt.
void LoginManager::GoogleLoginStart() {
    Client().TokenLogin(Life(), [this](const backend::Reply& r) {
        // The prefix keeps a Google ID from ever equalling a guest ID when SwitchAccount compares
        // accounts.
        const std::string account = "google:" + Games().LocalUser().id;
        if (r.IsSuccess()) {
            SignedIn(account);
            return;
        }
        Client().RefreshToken(Life(), [this, account](const backend::Reply& refreshed) {
            if (refreshed.IsSuccess()) {
                SignedIn(account);
            } else {
                Release("google");
            }
        });
    });
}

engine::Task LoginManager::LodinProcess() {
    co_await engine::NextFrame();
    if (lodingBG != nullptr) lodingBG->SetActive(true);
    float angle = 0;
    while (true) {
        angle += static_cast<float>(50.0 * engine::Time().DeltaTime());
        if (lodingDeco != nullptr) {
            if (auto* rect = lodingDeco->Get<engine::Rect>()) rect->rotation = angle;
        }
        co_await engine::NextFrame();
    }
}

// ---- Account check ----------------------------------------------------------------------------

void LoginManager::SignedIn(const std::string& account) {
    if (accountCheckStarted_) {
        engine::Log("title: a second sign-in road finished; the first one goes on");
        return;
    }
    // From now on Release keeps the claim, and GoogleLogin, UserAddCheck and LoginChois return at
    // once.
    accountCheckStarted_ = true;
    // Comes before LoginCheck, so the old account's keys are gone before the creation chain or the
    // loading scene starts.
    SwitchAccount(account);
    RunTask(LodinProcess());
    LoginCheck();
}

// Names the keys that belong to the device and not to a player. A key missing from this list is
// deleted when the account changes, so a new device setting has to be added here. The prefix test
// keeps old guest passwords, which StoredPassword may still have to move.
bool LoginManager::IsDeviceKey(const std::string& key) {
    static const std::set<std::string> device = {
        "DefaultBGMValue",
        "BgmMute",
        "BGMValue",
        "EffectValue",
        "EffectMute",
        "VoiceValue",
        "VoiceMute",
        "PolicyCheck",
        "LoginIDKey",
        "SignInAccount",
        "UserSVNum",
        keys::ConnectKey.Name(),
        keys::ConnectCount.Name(),
        "idTx",
    };
    return device.count(key) > 0 || key.rfind("LoginPWKey", 0) == 0;
}

// With guest:0012345678 stored and google:77 coming in, the player's keys are cleared. The same
// account again, or no account stored yet, leaves them alone.
void LoginManager::SwitchAccount(const std::string& account) {
    const std::string previous = keys::SignInAccount.Get();
    if (!previous.empty() && previous != account) {
        // Another account's mirror, totals and hand-over keys must never reach this one.
        for (const std::string& key : Store().Keys()) {
            if (!IsDeviceKey(key)) Store().DeleteKey(key);
        }
    }
    keys::SignInAccount.Set(account);
}

void LoginManager::LoginCheck() {
    if (lodingTx != nullptr) lodingTx->text = kChecking;
    Client().GetRows(Life(), std::string(PlayerTables::ProducerInform),
                     [this](const backend::Reply& r) {
                         if (r.IsSuccess()) {
                             DefaultCostumeSet(r);
                         } else if (!Busy(r)) {
                             Fail("LoginCheck");
                         }
                     });
}

// Decides what the account needs. No row: wipe once, then create. Mark 1: the account is complete
// and the next scene loads. Any other number: it is wiped, and LoginCheck runs again. A reply that
// cannot be read deletes nothing and goes to the retry.
void LoginManager::DefaultCostumeSet(const backend::Reply& reply) {
    const backend::Json& body = reply.GetBody();
    if (!body.is_object() || !body.contains("rows") || !body["rows"].is_array()) {
        engine::Log("title: account reply without rows");
        Fail("LoginCheck");
        return;
    }
    const backend::Json& rows = body["rows"];
    if (!rows.empty() && !rows.front().is_object()) {
        Fail("LoginCheck");
        return;
    }
    const backend::Json* mark =
        rows.empty() ? nullptr : backend::Column(rows.front(), PlayerTables::CompleteMark);
    // The chain writes the mark with the row itself, so a row without a readable number there is
    // a row the check cannot read: the check failed, never a reason to wipe the account.
    std::optional<std::int64_t> markValue;
    // The number is expected in an object's N member; without that shape markValue stays empty,
    // which is kept apart from a real 0.
    if (mark != nullptr && mark->is_object() && mark->contains("N"))
        markValue = backend::ReadInt(*mark);
    if (!rows.empty() && !markValue) {
        engine::Log("title: ", PlayerTables::ProducerInform, " row ",
                    backend::InDateOf(rows.front()), " column ", PlayerTables::CompleteMark,
                    " cannot be read");
        Fail("LoginCheck");
        return;
    }
    // A reply that can be read counts as the step's success.
    retry::ResetConnectCount();
    if (rows.empty()) {
        // No account yet. Rows a broken-off chain left behind are cleared first, once per visit.
        if (!wiped_) {
            WipeStep(0);
        } else {
            StartChain();
        }
        return;
    }
    if (*markValue == 1) {
        engine::LoadScene("LoadingScene");
        return;
    }
    if (lodingTx != nullptr) lodingTx->text = kWiping;
    WipeStep(0);
}

// FirstLogin is not a device key, so it must be set after SwitchAccount has run, as it is on this
// path.
void LoginManager::StartChain() {
    keys::FirstLogin.Set(1);
    keys::VoiceValue.Set(1.0f);
    keys::VoiceMute.Set("false");
    ChainStep(0);
}

void LoginManager::ChainStep(std::size_t index) {
    const auto& names = PlayerTables::CreationStepNames();
    if (index >= names.size()) return;
    const std::string name(names[index]);

    PlayerTables::NewPlayerStamps stamps;
    // Members' gift stamp: the device's date plus one day, at 05:00 in the morning.
    const auto deviceNow =
        std::chrono::time_point_cast<std::chrono::milliseconds>(engine::Time().DeviceNow());
    // A full day is added first and the clock time is then replaced: 23:30 on the 10th gives 05:00
    // on the 11th, and so does 01:00 on the 10th.
    culture::DateTime device = culture::FromUtc(deviceNow + std::chrono::hours(24));
    stamps.giftNextTime =
        culture::FormatStamp(culture::DateTime{device.year, device.month, device.day, 5, 0, 0, 0});
    stamps.serverNumber = keys::UserSVNum.Get();
    if (index + 1 == names.size()) {
        // The last step stamps the account with the service's time; no time, no stamps: the step
        // failed.
        backend::Reply t = Client().GetServerTimeSync();
        const std::optional<culture::DateTime> now = loading::ServerTimeOf(t);
        if (!now) {
            // No write has been built at this point, so none is held, and the retry comes back to
            // ChainStep.
            if (!Busy(t)) Fail(name);
            return;
        }
        stamps.now = culture::FormatStamp(*now);
        stamps.resetToday = culture::FormatDay0500(*now);
        stamps.resetTomorrow =
            culture::FormatDay0500(culture::AddDuration(*now, std::chrono::hours(24)));
        stamps.noonToday = culture::FormatDay1200(*now);
    }

    std::vector<backend::WriteStep> writes;
    for (auto& ins : PlayerTables::CreationStep(name, stamps).inserts)
        writes.push_back(backend::WriteStep::Insert(ins.table, backend::Json(ins.row)));
    SendChainStep(index, backend::Write::Transaction(writes));
}

// The write is copied into the callback, so a failure can hold exactly what was sent. A step
// starts only after the one before it succeeded, and the last one loads the scene.
void LoginManager::SendChainStep(std::size_t index, backend::Write write) {
    const auto& names = PlayerTables::CreationStepNames();
    if (index >= names.size()) return;
    const std::string name(names[index]);
    Client().Send(Life(), write, [this, index, name, write](const backend::Reply& r) {
        if (r.IsSuccess()) {
            retry::ResetConnectCount();
            if (index + 1 < PlayerTables::CreationStepNames().size()) {
                ChainStep(index + 1);
            } else {
                engine::LoadScene("LoadingScene");
            }
        } else if (!Busy(r)) {
            FailWrite(name, write);
        }
    });
}

void LoginManager::ResendWipeDelete(std::size_t index, backend::Write write) {
    const auto& steps = PlayerTables::AccountWipe();
    if (index >= steps.size()) return;
    backend::Reply d = Client().SendSync(write);
    // "404": the row is gone, which is what the delete was for.
    if (!d.IsSuccess() && d.GetStatusCode() != "404") {
        if (!Busy(d)) FailWrite(std::string(steps[index].name), write);
        return;
    }
    // Noted as deleted after a 404 too, so a row that still turns up in the next read is treated
    // as one that cannot be cleared.
    deleted_.insert(write.args.value("inDate", std::string()));
    WipeStep(index);
}

// Clears the tables in list order, a page at a time: read, delete the rows, read again, and move
// on when a read comes back empty. With a limit of 10, a table of 25 rows takes four reads: 10,
// 10, 5 and none.
void LoginManager::WipeStep(std::size_t index) {
    const auto& steps = PlayerTables::AccountWipe();
    if (index >= steps.size()) return;
    // Copied because the callback may run after this call has returned.
    const PlayerTables::WipeStep step = steps[index];
    Client().GetRows(
        Life(), std::string(step.table), step.limit, [this, index, step](const backend::Reply& r) {
            if (!r.IsSuccess()) {
                if (!Busy(r)) Fail(std::string(step.name));
                return;
            }
            const backend::Json& body = r.GetBody();
            // An unreadable reply must not pass for an empty table, or the wipe would move on with
            // rows left behind.
            if (!body.is_object() || !body.contains("rows") || !body["rows"].is_array()) {
                Fail(std::string(step.name));
                return;
            }
            retry::ResetConnectCount();
            const backend::Json& rows = body["rows"];
            if (rows.empty()) {
                // Row keys are noted for one table at a time, so the next table starts with an
                // empty set.
                deleted_.clear();
                if (index + 1 < PlayerTables::AccountWipe().size()) {
                    WipeStep(index + 1);
                } else {
                    wiped_ = true;
                    LoginCheck();
                }
                return;
            }
            for (const auto& row : rows) {
                const std::string key = backend::InDateOf(row);
                // A row without its key, or one that came back after its delete succeeded, cannot
                // be cleared here: the step failed rather than loop for ever.
                if (key.empty() || deleted_.count(key) > 0) {
                    engine::Log("title: wipe of " + std::string(step.table) +
                                " cannot clear a row");
                    Fail(std::string(step.name));
                    return;
                }
                const backend::Write del = backend::Write::Delete(std::string(step.table), key);
                backend::Reply d = Client().SendSync(del);
                if (!d.IsSuccess()) {
                    // The delete itself is held, so the retry sends it again through
                    // ResendWipeDelete before the table is read on.
                    if (!Busy(d)) FailWrite(std::string(step.name), del);
                    return;
                }
                deleted_.insert(key);
            }
            // Read again until nothing is left (a read returns one page).
            WipeStep(index);
        });
}
