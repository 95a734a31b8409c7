/*
 * Drives the home scene's top bar, member panel, royalty collecting and rewarded-video refill. The
 * panels draw from keys in the local store; PointIniCheck fetches the ContentInform rows and
 * PointIniSetting feeds them to the coin counter, then redraws. Awake has to run first because
 * coinCharge is used without a null test, and Start fills the per-member lists that the member
 * panel indexes. A collect changes coins and counter locally at once, then travels as one
 * transaction that stays in pendingCollects_ until the service accepts or refuses it, so a retry
 * repeats that write and not the tap.
 */
#include "home/MainInformManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/ChargeCount.h"
#include "game/MainLive2D.h"
#include "game/RewardGrant.h"
#include "game/SharedKeys.h"
#include "game/rooms/FandomServices.h"
#include "game/rooms/ProduceServices.h"
#include "game/rooms/QuestServices.h"
#include "game/rooms/ShopServices.h"
#include "game/rooms/StoryServices.h"
#include "home/HomeKeys.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "ui/CollectingEffectController.h"
#include "ui/ContentNumber.h"
#include "ui/EffectSoundManager.h"
#include "ui/OptionManager.h"
#include "ui/UiKeys.h"
#include "ui/UiKit.h"

namespace {

using backend::Json;
using backend::WriteStep;

engine::LocalStore& Store() { return engine::Store(); }

// A collect's progress, written with its coins.
const std::vector<QuestReport> kCollectReports = {{"Main_Royalty", 1}, {"Daily_Mission_02", 1}};

// A label that is not wired is skipped, so callers can pass null.
void SetText(engine::Text* t, const std::string& text) {
    if (t) t->text = text;
}

// A text of nothing but blanks comes out empty: the first erase gets npos and clears it, then npos
// + 1 wraps to 0, and erase(0) is allowed on an empty string.
std::string Trim(std::string s) {
    const char* ws = " \t\r\n";
    s.erase(0, s.find_first_not_of(ws));
    s.erase(s.find_last_not_of(ws) + 1);
    return s;
}

// Numbers of charts are text; an unreadable one reads 0.
float ChartFloat(const std::string& text) { return ui::ContentNumber<float>(text).value_or(0); }
int ChartInt(const std::string& text) { return ui::ContentNumber<int>(text).value_or(0); }

// A fill of a bar: the share clamped to 0..1, 0 when the whole is 0.
float Fill(double part, double whole) {
    // The negated test also sends a NaN whole to 0, which whole <= 0 would let through.
    if (!(whole > 0)) return 0.0f;
    const double f = part / whole;
    return std::isfinite(f) ? static_cast<float>(std::clamp(f, 0.0, 1.0)) : 0.0f;
}

// Adds in 64 bits, then holds the result to the 32-bit range, so 2147483600 + 100 gives 2147483647
// and does not wrap. Callers rely on this when they cast the result to int for the coin key.
std::int64_t SaturatedAdd(std::int64_t a, std::int64_t b) {
    return std::clamp<std::int64_t>(a + b, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
}

// Eases in and out with 3t² - 2t³. From 100 to 200 at t = 0.25 the share is 0.15625, giving
// 115.625; t outside 0..1 yields one of the two ends.
float SmoothStep(float from, float to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * (3 * t * t - 2 * t * t * t);
}

}  // namespace

// The counter lives on this same object. Its first callback only redraws the labels, the second
// fetches the rows again from the service.
void MainInformManager::Awake() {
    coinCharge = &charge::AddChargeCount(
        Object(), "CoinCalculate", [this] { ShowCoinCounters(); }, [this] { PointIniCheck(); },
        &netReconnectManager);
}

// ---- Scene start --------------------------------------------------------------------------------

void MainInformManager::Start() {
    Ads().Initialize(adsGameId, false);
    ui::SetActive(goldUpObj, false);
    chLv.fill(0);
    chExp.fill(0);
    chPopularity.fill(0);
    characterData = CSVReader::Read("TableList/DT_Character");
    // Row order is member order: row 0 belongs to member 1, as later lookups use num - 1. Every
    // row pushes into every list, which keeps the lists the same length.
    for (const CSVRow& row : characterData) {
        nameData.push_back(row.Text("Name_Text"));
        profilPathData.push_back(row.Text("ChProfile_Icon"));
        for (int i = 0; i < 7; ++i)
            chProfilData[static_cast<std::size_t>(i)].push_back(
                row.Text("ChProfile_Text_" + std::to_string(i + 1)));
        baseValueData.push_back(row.Int("Base_Value"));
        growthValueData.push_back(row.Int("Growth_Value"));
    }
    // Start does not draw the top bar itself; that happens in PointIniSetting once the rows have
    // arrived.
    PointIniCheck();
    CharacterInformUIManager();
    QueueIni();
    if (storyServices) storyServices->UlmoNoteSet();
    // The device's push token, once a push layer has given one; its result is not looked at.
    const std::string token = keys::PushToken.Get();
    if (!token.empty() && backend::HasCurrent()) backend::Current().RegisterPushToken(token);
}

// The queue carries the writes of SendCollect and ResultAds. One that already runs is left alone,
// so calling this again does no harm.
void MainInformManager::QueueIni() {
    if (!backend::HasCurrent()) return;
    backend::Client& client = backend::Current();
    if (client.IsSendQueueRunning()) return;
    client.StartSendQueue(true,
                          [](const std::string& message) { engine::Log("send queue: ", message); });
}

void MainInformManager::ExceptionHandler(const std::string& message) {
    engine::Log("send queue: ", message);
}

// PointIniCheck, PhotoGetView and SendCollect pass these same names and numbers to retry::Fail, so
// the two sides have to change together.
void MainInformManager::RegisterRetries(NetworkReconnectManager& net) {
    net.Register("MainInformPointIniCheck", 2, [this] { PointIniCheck(); });
    net.Register("InformCoinTimeUpdate", 3, {{keys::maxCount.Name(), RetryArgType::Integer}},
                 [this](const RetryArgs& a) { CoinTimeUpdate(a.Integer(0)); });
    // Bound to ResendCollect and not to GoldUp, since running GoldUp again would spend another
    // charge and pay a second time.
    net.Register("GoldUp", 3, [this] { ResendCollect(); });
    net.Register("MainInformPhotoGetView", 2, [this] { PhotoGetView(); });
}

// ---- Focus and back key -----------------------------------------------------------------------

void MainInformManager::OnFocus(bool focused) {
    // Scaled time stands still while the app is in the background. On return the rows are read
    // again so that the coin counter is caught up against the server's clock, not against the
    // frozen one.
    engine::Time().SetTimeScale(focused ? 1.0 : 0.0);
    if (focused) PointIniCheck();
}

void MainInformManager::Update() {
    // the popup above may have closed on this press earlier in the frame
    const bool above = popupAbove && popupAbove();
    // Last frame's answer is taken and replaced before the early return below; otherwise frames
    // without a key press would leave a stale value behind.
    const bool wasAbove = popupAboveBefore_;
    popupAboveBefore_ = above;
    if (!ui::BackOrBackspacePressed() || above || wasAbove) return;
    // One press closes one thing, the royalty popup before the member panel.
    if (goldObj) {
        GoldPopDown();
    } else if (profilGroup && profilGroup->ActiveSelf()) {
        ProfilDown();
    } else {
        return;
    }
    // Stamped only when something was closed here; BackAnswered compares it with the current
    // frame.
    backFrame_ = engine::Time().FrameCount();
}

// True while the popup or panel is open, and for the rest of the frame in which Update closed one.
// Without the stamp, a caller that runs later in that frame would find nothing open and could act
// on the same press.
bool MainInformManager::BackAnswered() const {
    if (backFrame_ == engine::Time().FrameCount()) return true;
    return goldObj || (profilGroup && profilGroup->ActiveSelf());
}

// ---- Top bar ----------------------------------------------------------------------------------

const backend::Chart* MainInformManager::LevelGrowth() {
    // The chart counts as read only once it was found, so a null answer is asked for again on the
    // next call. The pointer is kept without owning the chart.
    if (!levelGrowthRead_ && backend::HasCurrent()) {
        levelGrowthJson_ = backend::Current().GetChart("LevelGrowth");
        levelGrowthRead_ = levelGrowthJson_ != nullptr;
    }
    return levelGrowthJson_;
}

// Worked out on each call because it depends on the premium state and the total popularity, both
// of which can change during play. Gives 0 with no rule for the key or no backend client.
int MainInformManager::Cap(const std::string& contentKey) const {
    const ChargeRule* rule = charge::FindChargeRule(contentKey);
    if (!rule || !backend::HasCurrent()) return 0;
    return charge::ChargeParamsOf(*rule, backend::Current().GetChart("ContentTime"),
                                  keys::PremiumActive.Get() == "Y", charge::TotalPopularity())
        .cap;
}

// Takes a snapshot of the store, member n at index n - 1. The arrays do not follow later changes,
// which is why ChInformUI calls this before it reads them.
void MainInformManager::CharacterInformUIManager() {
    for (int n = 1; n <= kMembers; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        chLv[i] = keys::ChLvCh(std::to_string(n)).Get();
        chExp[i] = static_cast<float>(keys::ChExpCh(std::to_string(n)).Get());
        chPopularity[i] = keys::ChTotalUpPopularityCh(std::to_string(n)).Get();
    }
}

// Not a pure redraw: when no current member is set it also writes one to the store, so that code
// reading CurrentCharacter afterwards gets a number within range.
void MainInformManager::UserInformUIManager() {
    SetText(nicknameTx, Trim(keys::UserNickName.Get()));
    playUserLevel = keys::PlayUserLevel.Get();
    playUserExp = keys::PlayUserExp.Get();
    if (keys::CurrentCharacter.Get() == 0) {
        // None chosen yet: the member the home view shows, member 1 when it shows none.
        int shown = mainLive2D ? mainLive2D->currentCharacter : 0;
        keys::CurrentCharacter.Set(shown >= 1 && shown <= kMembers ? shown : 1);
    }
    for (int n = 1; n <= kMembers; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        if (i < chLvList.size())
            SetText(chLvList[i],
                    Trim("Lv." + std::to_string(keys::ChLvCh(std::to_string(n)).Get())));
    }
    SetText(pdTotalPopularTx, culture::FormatCount(charge::TotalPopularity()));
    SetText(coinTx, culture::FormatCount(keys::Coin.Get()));
    SetText(gemTx, culture::FormatCount(keys::Gem.Get()));

    if (const backend::Chart* chart = LevelGrowth()) {
        const std::string level = std::to_string(playUserLevel);
        for (const backend::ChartRow& row : chart->rows) {
            if (row.Get("Lv") != level) continue;
            const std::string exp = row.Get("AccountExp");
            // A row without a figure counts as 1, so 1 or more experience fills the bar. A level
            // that has no row leaves accountExp at its former value.
            accountExp = row.Has("AccountExp") && !exp.empty() ? ChartFloat(exp) : 1.0f;
            break;
        }
    }
    SetText(playUserLvText, Trim(std::to_string(playUserLevel)));
    // Rounded to two places before both uses, so bar and text agree: 1234 of 5000 is 0.2468, which
    // becomes 0.25 and "25%".
    const float fill = static_cast<float>(culture::RoundHalfEven(Fill(playUserExp, accountExp), 2));
    if (playUserExpImg) playUserExpImg->fillAmount = fill;
    SetText(expProgressTx, std::to_string(static_cast<int>(fill * 100)) + "%");

    const int actionCap = Cap("ActionPoint");
    SetText(actionCountTx, "(" + Trim(std::to_string(keys::ActionPointCount.Get())) + "/" +
                               std::to_string(actionCap) + ")");
    SetText(coinTimeCountTx, "(" + Trim(std::to_string(keys::CoinCountCheck.Get())) + "/" +
                                 std::to_string(Cap("CoinCalculate")) + ")");
}

// ---- Member panel -----------------------------------------------------------------------------

void MainInformManager::ChInformUI(int num) {
    // The number is turned into an array index below, so anything outside 1..kMembers has to stop
    // here.
    if (num < 1 || num > kMembers) {
        engine::Log("MainInformManager: no member ", num);
        return;
    }
    CharacterInformUIManager();
    const auto i = static_cast<std::size_t>(num - 1);
    const int level = chLv[i];
    const float exp = chExp[i];
    // Favour level and experience are stored as text, hence the chart parsers.
    const int favorLevel = ChartInt(keys::ChFavorLvCh(std::to_string(num)).Get());
    const float favorExp = ChartFloat(keys::ChFavorExpCh(std::to_string(num)).Get());

    std::int64_t stack = 0;
    float maxExp = 0, favorable = 0;
    bool favorFound = false;
    if (const backend::Chart* chart = LevelGrowth()) {
        // The total adds the stack of the level below to the experience within the present one:
        // level 5 with 250, and MaxExpStack 1000 in row 4, shows 1,250. The loop stops at the
        // member's own level, so the chart must list the lower level first. With no row below, the
        // stack stays 0.
        const std::string lv = std::to_string(level), before = std::to_string(level - 1);
        for (const backend::ChartRow& row : chart->rows) {
            if (row.Get("Lv") == before) stack = ChartInt(row.Get("MaxExpStack"));
            if (row.Get("Lv") == lv) {
                maxExp = ChartFloat(row.Get("MaxExp"));
                break;
            }
        }
        // The favour level has its own row in the same chart, which may lie before or after the
        // member's level, so the rows are searched again from the top.
        const std::string f = std::to_string(favorLevel);
        for (const backend::ChartRow& row : chart->rows) {
            if (!favorFound && row.Get("Lv") == f) {
                favorable = ChartFloat(row.Get("FavorableExp"));
                favorFound = true;
            }
        }
    }
    SetText(chTotalExpTx, culture::FormatGrouped(SaturatedAdd(stack, static_cast<int>(exp))));
    SetText(chLvTx, "Lv." + std::to_string(level));
    const float expFill = Fill(exp, maxExp);
    if (chExpProgress) chExpProgress->fillAmount = expFill;
    // Rounded down, so 999 of 1000 still reads 99% and 100% appears only on a full bar.
    SetText(chExpTx, std::to_string(static_cast<int>(std::floor(expFill * 100))) + "%");
    SetText(chPopularityTx, std::to_string(chPopularity[i]) + "\r\n(순위 상위 5%)");

    // Unlike the level bar, this one is rounded to two places first: 999 of 1000 becomes 1.0, a
    // full bar and 100%.
    const double favorFill = culture::RoundHalfEven(Fill(favorExp, favorable), 2);
    if (chFavorProgress) chFavorProgress->fillAmount = static_cast<float>(favorFill);
    SetText(chFavorExpTx, std::to_string(static_cast<int>(std::lround(favorFill * 100))) + "%");
    SetText(chFavorLvTx, "Lv." + std::to_string(favorLevel));

    if (profilIcon && i < profilPathData.size()) {
        auto sprite = engine::Resources().LoadSprite(profilPathData[i]);
        // A picture that cannot be loaded clears the icon, so the panel does not keep showing the
        // member viewed before.
        profilIcon->sprite = sprite ? sprite->path : std::string();
    }
    if (i < nameData.size()) SetText(chNameTx, Trim(nameData[i]));
    SetText(chFanValueTx,
            culture::FormatGrouped(static_cast<std::int64_t>(keys::FandomLv.Get()) * 10));
    const int album = keys::ChAlbumPoint(std::to_string(num)).Get();
    SetText(chAlbumValueTx, album <= 0 ? "0" : culture::FormatGrouped(std::int64_t{album}));
    SetText(chCostumeValueTx, std::to_string(keys::GradePercentCh(std::to_string(num)).Get()));

    const std::int64_t base = i < baseValueData.size() ? baseValueData[i] : 0;
    const std::int64_t growth = i < growthValueData.size() ? growthValueData[i] : 0;
    // Base 100 with growth 20 at level 5 shows 200. The "(+50)" of the centre member is appended
    // as text and is not part of the number.
    const std::int64_t levelPopularity = SaturatedAdd(base, growth * level);
    const bool centre = keys::CenterCh.Get() == num;
    SetText(chLvPopuValueTx, culture::FormatGrouped(levelPopularity) + (centre ? "(+50)" : ""));
    if (centerSelImg)
        centerSelImg->sprite =
            centre ? "Character/Btn_CharacterUI_Center2" : "Character/Btn_CharacterUI_Center";

    // The returns below end the method and leave the badge as it is, so further panel content
    // belongs above this line. A text shorter than three characters is taken as no stamp.
    const std::string coolTime = keys::CenterCoolTime.Get();
    if (coolTime.size() < 3) return;
    const auto stamp = culture::ParseDate(coolTime);
    const auto now = charge::ServerNow();
    if (!stamp || !now) return;
    // The badge turns on from two full hours after the stamp: 7199 seconds leave it off, 7200
    // switch it on.
    ui::SetActive(centerNoti, culture::SecondsBetween(*stamp, *now) / 60 >= 120);
}

// The objects in informUIList stay hidden while the panel is up; ProfilDown is the counterpart
// that shows them again.
void MainInformManager::ChInformBu() {
    if (chInformBuImg) chInformBuImg->sprite = chBlueSprite;
    if (chProfilBuImg) chProfilBuImg->sprite = chGraySprite;
    ui::SetActive(chInformGroup, true);
    ui::SetActive(chProfilGroup, false);
    for (engine::SceneObject* o : informUIList) ui::SetActive(o, false);
}

void MainInformManager::ChProfilBu() {
    if (chInformBuImg) chInformBuImg->sprite = chGraySprite;
    if (chProfilBuImg) chProfilBuImg->sprite = chBlueSprite;
    ui::SetActive(chInformGroup, false);
    ui::SetActive(chProfilGroup, true);
    ProfilView(keys::CurrentCharacter.Get());
}

void MainInformManager::ProfilView(int num) {
    if (num < 1 || num > kMembers) {
        engine::Log("MainInformManager: no profile of member ", num);
        return;
    }
    const auto i = static_cast<std::size_t>(num - 1);
    // The texts are held by label first and member second, as Start filled them. Running to the
    // shorter of the two lists allows a scene with fewer labels than there are texts.
    for (std::size_t k = 0; k < chProfilList.size() && k < chProfilData.size(); ++k)
        if (i < chProfilData[k].size()) SetText(chProfilList[k], chProfilData[k][i]);
}

void MainInformManager::ProfilDown() {
    ui::SetActive(speechTarget, true);
    ui::SetActive(profilGroup, false);
    for (engine::SceneObject* o : informUIList) ui::SetActive(o, true);
}

void MainInformManager::RankingView() {
    ui::SetActive(rankGroup, true);
    if (fandomServices) fandomServices->RankingSet();
}

void MainInformManager::RankViewDown() { ui::SetActive(rankGroup, false); }

// Mirrors the player's photo cards into the store, where other code can look them up by card id or
// by running number.
void MainInformManager::PhotoGetView() {
    if (!backend::HasCurrent()) return;
    backend::Current().GetRows(Life(), "PhotoCardInform", 100, [this](const backend::Reply& r) {
        if (!r.IsSuccess()) {
            retry::Fail(netReconnectManager, r, "MainInformPhotoGetView", 2);
            return;
        }
        const backend::Chart* cards = backend::Current().GetChart("PhotoCardInform");
        // Without the chart no id counts as known, so no key is deleted in that case.
        auto known = [cards](const std::string& id) {
            if (!cards) return false;
            for (const backend::ChartRow& row : cards->rows)
                if (row.Get("PhotoCard_ID") == id) return true;
            return false;
        };
        // Counts every row, known card or not, so the PCID numbers run from 0 without gaps.
        int i = 0;
        for (const Json& row : r.Rows()) {
            const std::string id = backend::TextOf(row, "PhotoCardID");
            keys::PCLock(id).Set("Y");
            keys::PCID(std::to_string(i)).Set(id);
            keys::PCLv(id).Set(static_cast<int>(backend::IntOf(row, "PhotoCardLv")));
            keys::PhotoAwake(id).Set(static_cast<int>(backend::IntOf(row, "PhotoCardAwake")));
            keys::PCIndate(id).Set(backend::InDateOf(row));
            // The key named by the card itself is a card's old flag; a name that is no card
            // could be any key of the store.
            if (known(id))
                Store().DeleteKey(id);
            else
                engine::Log("MainInformManager: card \"", id.substr(0, 64),
                            "\" is no photo card; its key is kept");
            ++i;
        }
    });
}

// ---- Fly effects ------------------------------------------------------------------------------

void MainInformManager::TargetCoinEff(float x, float y) {
    Fly(effCoinIcon, targetEndCoinObj, x, y);
}
void MainInformManager::TargetCDEff(float x, float y) { Fly(effCDIcon, targetEndCDObj, x, y); }

// Does nothing unless template, parent and target are all there.
void MainInformManager::Fly(const engine::Template& pref, engine::SceneObject* end, float x,
                            float y) {
    if (!pref || !rewardParent || !end) return;
    engine::SceneObject& icon = engine::Instantiate(pref, rewardParent);
    icon.SetActive(true);
    engine::Rect& rect = ui::RectOf(icon);
    const engine::Rect* parent = rewardParent->GetInParent<engine::Rect>();
    const engine::Vec2 origin = parent ? parent->WorldCenter() : engine::Vec2{};
    // The point comes in world coordinates while the icon is placed relative to its parent's
    // centre: (500, 300) under a parent centred at (400, 200) becomes (100, 100).
    rect.position = engine::Vec2{x, y} - origin;
    currentEffIcon = &icon;
    RunTask(FlyEffect(&icon, end));
}

engine::Task MainInformManager::FlyEffect(engine::SceneObject* icon, engine::SceneObject* end) {
    // Icon and target may be destroyed between two frames. The handles turn empty then and end the
    // loop, where plain pointers would dangle.
    engine::Handle<engine::Rect> rect(&ui::RectOf(*icon));
    engine::Handle<engine::Rect> target(&ui::RectOf(*end));
    co_await engine::NextFrame();
    float w = 0;
    bool burst = false;
    while (rect && target) {
        w += static_cast<float>(engine::Time().DeltaTime());
        const engine::Rect* parent = rewardParent->GetInParent<engine::Rect>();
        const engine::Vec2 origin = parent ? parent->WorldCenter() : engine::Vec2{};
        // Worked out anew each frame, so the icon still arrives if the target or the parent moves.
        const engine::Vec2 to = target->WorldCenter() - origin;
        // w is the time flown in seconds, and each frame covers that share of the distance still
        // left: a tenth of it at 0.1 s, half of it at 0.5 s. The icon therefore speeds up and is
        // on the target after one second.
        rect->position = rect->position + (to - rect->position) * std::min(1.0f, w);
        // The flag keeps the burst to one per flight, as w stays above 0.5 from here on. The burst
        // runs as its own task and so is not cut short when the icon goes.
        if (!burst && w >= 0.5f) {
            burst = true;
            const engine::Vec2 p = target->WorldCenter();
            RunTask(TouchBurst(p.x, p.y));
        }
        if (w >= 1) {
            rect->position = to;
            rect->Object().Destroy();
            break;
        }
        co_await engine::NextFrame();
    }
}

engine::Task MainInformManager::TouchBurst(float x, float y) {
    co_await engine::NextFrame();
    // Tested after the wait, since the parent can change during that frame.
    if (!rewardParent) co_return;
    auto sprite = engine::Resources().LoadSprite("Prefabs/New_TouchEff");
    engine::SceneObject& eff = rewardParent->AddChild("New_TouchEff");
    engine::Rect& rect = eff.Add<engine::Rect>();
    const engine::Rect* parent = rewardParent->GetInParent<engine::Rect>();
    rect.position = engine::Vec2{x, y} - (parent ? parent->WorldCenter() : engine::Vec2{});
    rect.scale = 1;
    // The picture must not catch taps meant for the buttons beneath it.
    eff.Add<engine::Image>(sprite ? sprite->path : std::string()).raycastTarget = false;
    // The burst can be destroyed together with its parent during the half second, so it is reached
    // through a handle afterwards.
    engine::Handle<engine::Rect> alive(&rect);
    co_await engine::WaitSeconds(0.5);
    if (alive) alive->Object().Destroy();
}

// ---- Royalty coins ----------------------------------------------------------------------------

void MainInformManager::PointIniCheck() {
    // No player's rows were mirrored (the scene opened on its own): nothing to count from.
    if (!backend::HasCurrent() || keys::ContentIndate.Get().empty()) return;
    backend::Current().GetRows(Life(), "ContentInform", [this](const backend::Reply& r) {
        if (!r.IsSuccess()) {
            retry::Fail(netReconnectManager, r, "MainInformPointIniCheck", 2);
            return;
        }
        retry::ResetConnectCount();
        PointIniSetting(r);
    });
}

void MainInformManager::PointIniSetting(const backend::Reply& reply) {
    // Stopped before the recount, so that a countdown based on the old figures does not run on
    // beside the new ones.
    coinCharge->StopCountdown();
    const auto now = charge::ServerNow();
    if (!now) return;
    for (const Json& row : reply.Rows()) coinCharge->CatchUp(row, *now);
    SetCoinIcons(coinCharge->count > 0);
    // Has to come before ShowCoinCounters: both write coinTimeCountTx, and the counter's own label
    // is the one that should stay.
    UserInformUIManager();
    ShowCoinCounters();
}

void MainInformManager::CoinTimeUpdate(int maxCount) {
    (void)maxCount;  // the captured write carries its own cap condition
    coinCharge->ResendPending();
}

void MainInformManager::CorStopSet() {
    coinCharge->StopCountdown();
    // CoinCountCheck in the store leads and coinCharge->count follows it. GoldPopUp, GoldUp and
    // ResultAds reload the count in the same way before they use it.
    coinCharge->count = keys::CoinCountCheck.Get();
    ShowCoinCounters();
}

void MainInformManager::ShowCoinCounters() {
    SetText(coinTimeCountTx, coinCharge->Label(true));
    // The counter's callback can come while the royalty popup is closed; the pointer is null then.
    if (goldUpCountTx) goldUpCountTx->text = coinCharge->Label(false);
    SetCoinIcons(coinCharge->count > 0);
}

void MainInformManager::SetCoinIcons(bool on) {
    if (coinStatusImg) coinStatusImg->sprite = on ? "Icon/Icon_Coin_On" : "Icon/Icon_Coin_Off";
    if (royaltyImg)
        royaltyImg->sprite = on ? "MainMenu/TextBox_Royalty_On" : "MainMenu/TextBox_Royalty_Off";
    ui::SetActive(coinNoti, on);
}

void MainInformManager::GoldPopUp() {
    if (produceServices) produceServices->QuestSimpleDown();
    const ChargeParams params = coinCharge->Parameters();
    const std::int64_t total = charge::TotalPopularity();
    if (goldObj) engine::Destroy(goldObj);
    goldObj = ui::MakePopup(goldPref, coinParent);
    // Cleared before the return below. If no new popup could be made, these would still point into
    // the destroyed one, and the next ShowCoinCounters would write to it.
    goldUpCountTx = nullptr;
    readySource = nullptr;
    if (!goldObj) return;
    readySource = goldObj->GetInChildren<engine::AudioSource>();
    // Texts and buttons are found by their position in the template, so reordering its children
    // changes what is filled in here. Button 0 closes the popup, button 1 collects.
    std::vector<engine::Text*> texts = ui::TextsOf(goldObj);
    auto text = [&texts](std::size_t i) { return i < texts.size() ? texts[i] : nullptr; };
    SetText(text(2), culture::FormatCount(total));
    SetText(text(4), "+" + culture::FormatCount(total));
    SetText(text(8), culture::FormatCount(keys::SandGlassC.Get()));
    coinCharge->count = keys::CoinCountCheck.Get();
    goldUpCountTx = text(6);
    SetText(goldUpCountTx, std::to_string(coinCharge->count) + "/" + std::to_string(params.cap));
    std::vector<engine::Button*> buttons = ui::ButtonsOf(goldObj);
    if (buttons.size() > 0) buttons[0]->OnClick().Add([this] { GoldPopDown(); });
    if (buttons.size() > 1) buttons[1]->OnClick().Add([this] { GoldUp(); });
    if (collectingEffect) collectingEffect->_popPosition = rewardParent;
}

void MainInformManager::GoldPopDown() {
    if (goldObj) engine::Destroy(goldObj);
    goldObj = nullptr;
    goldUpCountTx = nullptr;
    readySource = nullptr;
}

void MainInformManager::AudioSetManager(engine::AudioSource* source) {
    if (!source) return;
    // Read at each play, so a changed volume option applies from the next sound on.
    source->volume = ui::EffectVolume();
    source->Play();
}

void MainInformManager::GoldUp() {
    AudioSetManager(readySource);
    coinCharge->count = keys::CoinCountCheck.Get();
    // With no charge left, the tap leads to the shop room's charging panel and nothing is spent.
    if (coinCharge->count < 1) {
        if (shopServices) shopServices->ChargingSetBu("CoinCalculate");
        return;
    }
    const auto now = charge::ServerNow();
    if (!now) return;  // nothing spent: the stamp of a spend from the cap needs the clock
    if (collectingEffect) collectingEffect->CollectItem();

    const ChargeParams params = coinCharge->Parameters();
    const std::int64_t coin = keys::Coin.Get();
    // One charge pays the total popularity. The floor of 0 keeps a collect from ever taking coins
    // away.
    const std::int64_t total = std::max<std::int64_t>(0, charge::TotalPopularity());
    ui::SetActive(goldUpObj, true);
    SetText(goldUpTx, "+" + culture::FormatCount(total));
    // Ends a count-up still running from an earlier tap, as two of them would write coinTx in
    // turn.
    goldUpCor.Reset();
    goldUpCor = StartTask(GoldUpCor(coin, total));
    const std::int64_t after = SaturatedAdd(coin, total);

    // Lowers the counter and hands back the steps that record it. The tests of the count further
    // down depend on this having run.
    ChargeCount::Spend spend = coinCharge->SpendUnits(1, params, culture::FormatStamp(*now));
    // The payout and the spent charge are one write: never coins without the charge.
    std::vector<WriteStep> steps;
    RewardGrant::Plan(RewardItem{"Coin", "Normal",
                                 static_cast<int>(std::min<std::int64_t>(
                                     total, std::numeric_limits<int>::max()))})
        .AppendTo(steps);
    for (WriteStep& s : spend.steps) steps.push_back(std::move(s));
    // Quest progress goes into the same transaction, so it is written only together with the
    // payout; SendCollect reports it as applied after success.
    if (questServices)
        for (WriteStep& s : questServices->ReportSteps(kCollectReports))
            steps.push_back(std::move(s));
    // The write is built once. Each resend uses this object with its operationId and is thus the
    // same operation, not a further collect.
    Collect c{backend::Write::Transaction(steps), total, after};

    // Coins are shown before the service has answered; the refused branch in SendCollect undoes
    // this.
    keys::Coin.Set(static_cast<int>(after));
    SetText(coinTx, culture::FormatGrouped(after));
    if (coinCharge->count < 1) {
        // Counted again once this collect has reached the service.
        catchUpAfterCollect_ = true;
        coinCharge->StopCountdown();
        SetCoinIcons(false);
    } else {
        SetCoinIcons(true);
        coinCharge->StartCountdown(params.cap);
    }
    ShowCoinCounters();
    // Listed before sending, so that done() finds the entry however soon the answer comes.
    pendingCollects_.push_back(c);
    SendCollect(c);
}

void MainInformManager::SendCollect(const Collect& c) {
    if (!backend::HasCurrent()) return;
    const std::string id = c.write.operationId;
    // The callback holds its own copies of the collect and its id, because c may refer to a local
    // of GoldUp or ResendCollect that is gone when the answer arrives.
    backend::Current().QueueSend(Life(), c.write, [this, c, id](const backend::Reply& r) {
        auto done = [this, &id] {
            // Removed by id and not by position: several quick taps can leave more than one
            // collect waiting.
            std::erase_if(pendingCollects_,
                          [&id](const Collect& p) { return p.write.operationId == id; });
        };
        auto catchUp = [this] {
            // The flag is cleared before the fetch, so one emptied counter leads to one recount.
            if (!catchUpAfterCollect_) return;
            catchUpAfterCollect_ = false;
            PointIniCheck();
        };
        if (r.IsSuccess()) {
            done();
            retry::ResetConnectCount();
            if (questServices) questServices->ReportsApplied(kCollectReports);
            backend::Client& client = backend::Current();
            // The log entries have no owner and an empty callback, as nothing here depends on
            // whether they were written.
            client.InsertLog(backend::NoOwner, "ResourceInform",
                             Json{{"Get", "GoldPop"},
                                  {"Target", "Coin"},
                                  {"Count", c.coinUp},
                                  {"TotalCount", c.coin}},
                             [](const backend::Reply&) {});
            client.InsertLog(
                backend::NoOwner, "ContentInform",
                Json{
                    {"Get", "GoldPop"}, {"Target", "CoinCountCheck"}, {"Count", coinCharge->count}},
                [](const backend::Reply&) {});
            catchUp();
            return;
        }
        if (r.Is(backend::ReplyKind::Refused)) {
            // The service held no charge: nothing was paid, so the local payout is taken back.
            done();
            engine::Log("MainInformManager: collect refused (", r.Describe(), ")");
            // Subtracts the payout and does not restore the old balance, so coins gained in the
            // meantime stay. From 1000, a payout of 300 and then 50 from elsewhere make 1350; a
            // refusal leaves 1050.
            keys::Coin.Set(static_cast<int>(SaturatedAdd(keys::Coin.Get(), -c.coinUp)));
            SetText(coinTx, culture::FormatCount(keys::Coin.Get()));
            // Set even when charges were left, since a refusal shows that the local count differs
            // from the service's.
            catchUpAfterCollect_ = true;
            catchUp();
            return;
        }
        // On any other failure the collect stays in pendingCollects_ and the local payout stands,
        // until ResendCollect tries again.
        retry::Fail(netReconnectManager, r, "GoldUp", 3);
    });
}

void MainInformManager::ResendCollect() {
    if (pendingCollects_.empty()) engine::Log("MainInformManager: no collect left to send again");
    // Goes through a copy, since an answer handled during SendCollect erases from pendingCollects_
    // and would invalidate the loop's iterator.
    const std::vector<Collect> again = pendingCollects_;
    for (const Collect& c : again) SendCollect(c);
}

engine::Task MainInformManager::GoldUpCor(std::int64_t coin, std::int64_t coinUpPoint) {
    co_await engine::NextFrame();
    float t = 0;
    while (true) {
        // Twice the elapsed time, so the count-up lasts half a second.
        t += 2 * static_cast<float>(engine::Time().DeltaTime());
        const auto shown = static_cast<std::int64_t>(
            SmoothStep(static_cast<float>(coin), static_cast<float>(coin + coinUpPoint), t));
        SetText(coinTx, std::to_string(shown));
        if (t >= 1) break;
        co_await engine::NextFrame();
    }
    // Written from the integers at the end: the animation works in float, which holds whole
    // numbers exactly only up to 16,777,216.
    SetText(coinTx, culture::FormatGrouped(SaturatedAdd(coin, coinUpPoint)));
    ui::SetActive(goldUpObj, false);
}

// ---- Rewarded video ---------------------------------------------------------------------------

void MainInformManager::AdsOffer() {
    if (adsObj) engine::Destroy(adsObj);
    // Without a parent of its own, the offer goes where the royalty popup goes. Button 0 starts
    // the video, button 1 closes the offer.
    adsObj = ui::MakePopup(adsPref, adsParent ? adsParent : coinParent);
    if (!adsObj) return;
    std::vector<engine::Button*> buttons = ui::ButtonsOf(adsObj);
    if (buttons.size() > 0) buttons[0]->OnClick().Add([this] { ShowReward(); });
    if (buttons.size() > 1) buttons[1]->OnClick().Add([this] { AdsCancel(); });
}

void MainInformManager::AdsCancel() {
    if (adsObj) engine::Destroy(adsObj);
    adsObj = nullptr;
}

void MainInformManager::ShowReward() {
    // The offer closes first, so it is gone even when no video is ready.
    AdsCancel();
    if (!Ads().IsReady("rewardedVideo")) {
        engine::Log("MainInformManager: no video ready");
        return;
    }
    // Show takes no owner, so the life token is tested by hand: the scene may be gone when the
    // video ends, and this with it.
    std::weak_ptr<const void> life = Life();
    Ads().Show("rewardedVideo", [this, life](ShowResult result) {
        if (!life.expired()) ResultAds(result);
    });
}

void MainInformManager::ResultAds(ShowResult result) {
    // Only a video watched to its end refills.
    if (result != ShowResult::Finished) return;
    const auto now = charge::ServerNow();
    if (!now || !backend::HasCurrent()) return;
    const std::string key = keys::ContentIndate.Get();
    coinCharge->count = keys::CoinCountCheck.Get();
    std::vector<WriteStep> steps = coinCharge->RaiseTo(5, culture::FormatStamp(*now));
    // An empty list means the counter had nothing to raise. The stored countdown time is then left
    // alone, while the watched video is still counted below.
    if (!steps.empty())
        steps.push_back(WriteStep::Update("ContentInform", key,
                                          {{"CoinTimeMinute", 0}, {"CoinTimeSecond", 0}}));
    steps.push_back(WriteStep::Add("ContentInform", key, {{"AdsCount", 1}}));
    keys::AdsCount.Set(keys::AdsCount.Get() + 1);
    ShowCoinCounters();
    // A failed refill is only logged. It is not kept for a retry the way a collect is.
    backend::Current().QueueSend(
        Life(), backend::Write::Transaction(steps), [](const backend::Reply& r) {
            if (!r.IsSuccess())
                engine::Log("MainInformManager: video refill not written (", r.Describe(), ")");
        });
}
