/*
 * Builds the fandom panel, the fan-visit screen over it, the ranking screen and their popups as
 * scene objects, and points the managers' fields at them. Create makes FandomManager and its
 * charge count first, lays out the panel, and hands the manager to AddFanVisits and AddRanking,
 * which read its net pointer. Connect comes after Create and supplies the services of the other
 * rooms. Popups are templates, functions that fill a root object when they are run; the order of
 * children in them matters, because the manager's fields describe their texts, images and buttons
 * by position.
 */
#include "fandom/FandomScene.h"

#include <string>

#include "fandom/FanVisitList.h"
#include "fandom/FandomManager.h"
#include "fandom/RankManager.h"
#include "fandom/RankTBList.h"
#include "game/CharacterView.h"
#include "game/rooms/ProduceServices.h"
#include "game/rooms/QuestServices.h"
#include "game/rooms/ShopServices.h"
#include "game/rooms/StoryServices.h"
#include "startup/retry/NetworkReconnectManager.h"
#include "startup/retry/SystemDownManager.h"
#include "ui/CollectingEffectController.h"
#include "ui/EffectSoundManager.h"
#include "ui/UiKit.h"

namespace fandom {

namespace {

using engine::Vec2;

// The sprite is captured by value because the builder runs after this function has returned. The
// image takes no touches, so an icon in flight does not block the controls under it.
engine::Template IconTemplate(const char* name, std::string sprite) {
    return {name, [sprite](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{40, 40});
                root.Add<engine::Image>(sprite).raycastTarget = false;
                root.Add<CollectEffectAnimation>();
            }};
}

engine::Template EffectTemplate(const char* name, Vec2 size) {
    return {name, [size](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, size);
                root.Add<engine::Image>("").raycastTarget = false;
            }};
}

engine::Template FanChatCellTemplate() {
    return {"FanChatCell", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{620, 100});
                root.Add<engine::Image>("UI/Common/List_BG").raycastTarget = false;
                auto& cell = root.Add<FanView>();
                cell.chIcon = &ui::AddPicture(root, "ChIcon", "", {-250, 0}, {80, 80});
                cell.descTx = &ui::AddLabel(root, "DescTx", "", {20, 0}, {420, 80});
                cell.pointTx = &ui::AddLabel(root, "PointTx", "", {250, 0}, {100, 40});
            }};
}

// The fan-visit screen over the panel, opened by its control on the panel.
void AddFanVisits(engine::Scene& scene, ui::SceneWiring& wiring, FandomManager& m,
                  engine::SceneObject& panel, engine::SceneObject& controls) {
    // net may be null: the lambda below copies the pointer and checks it on each call, and the
    // retry rows are registered only when it is set.
    auto* net = m.net;
    engine::SceneObject& obj = scene.CreateObject("FanVisitList");
    auto& v = obj.Add<FanVisitList>();
    // The visit screen counts with its own component on the same rule as the manager's, so each of
    // the two shows the charges on its own screen.
    ChargeCount& charge = obj.Add<ChargeCount>();
    charge.Configure(*charge::FindChargeRule("PdFandom"));
    charge.plusOneRetryKey.clear();  // a lost +1 here is counted again at the next opening
    charge.retry.delaySet = [net] {
        if (net) net->DelaySet();
    };
    charge.onResync = [&v] { v.ContentCheck(); };
    charge.onShow = [&v] { v.ShowVisits(); };
    v.charge = &charge;
    v.draws = &m.Draws();
    v.net = net;
    v.fandom = &m;
    v.effectSoundManager = wiring.effectSoundManager;
    v.popupParent = &wiring.PopupParent();
    v.fandomPref = LevelUpPopupTemplate();
    v.popIncreasePref = PopIncreasePopupTemplate();
    if (net) v.RegisterRetry(*net);

    // A child of the panel, so it goes away with the panel; it fills the screen and covers the
    // panel's controls while shown.
    engine::SceneObject& group = panel.AddChild("FanVisitGroup");
    group.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    group.Add<engine::Image>("UI/Common/PopUp_BG");
    v.visitGroup = &group;
    ui::AddLabel(group, "TitleTx", "팬 방문", {0, 560}, {300, 60});
    v.lvTx = &ui::AddLabel(group, "LvTx", "", {-250, 470}, {160, 50});
    v.percentTx = &ui::AddLabel(group, "PercentTx", "", {-60, 470}, {180, 50});
    v.lvBonusTx = &ui::AddLabel(group, "LvBonusTx", "", {140, 470}, {120, 50});
    v.fanTotalTx = &ui::AddLabel(group, "FanTotalTx", "", {270, 470}, {140, 50});
    ui::AddLabel(group, "VisitLabel", "방문", {-250, 400}, {120, 40});
    v.visitTx = &ui::AddLabel(group, "VisitTx", "", {-100, 400}, {160, 40});
    ui::AddLabel(group, "SandGlassLabel", "모래시계", {120, 400}, {140, 40});
    v.sandGlassTx = &ui::AddLabel(group, "SandGlassTx", "", {250, 400}, {120, 40});
    engine::SceneObject& bar = group.AddChild("EventBar");
    bar.Add<engine::Rect>(Vec2{0, 330}, Vec2{500, 30});
    v.eventBarImg = &ui::AddPicture(bar, "BarImg", "", {0, 0}, {500, 30});
    v.eventBarTx = &ui::AddLabel(group, "EventBarTx", "", {0, 290}, {300, 40});
    ui::AddButton(group, "VisitBu", "팬 만나기", {-150, -480}, {260, 100}).OnClick().Add([&v] {
        v.FanListSet();
    });
    ui::AddButton(group, "CloseBu", "닫기", {150, -480}, {260, 100}).OnClick().Add([&v] {
        v.FanVisitDown();
    });

    // The chat list: six rows of 110 in a shorter viewport, so its cells are reused.
    ui::AddList<FanTBList>(group, "FanChatList", {0, -60}, {640, 480}, FanChatCellTemplate())
        .draws = &m.Draws();
    group.SetActive(false);

    // This button belongs to the panel's controls and not to the visit group: the group has just
    // been hidden, and a button inside it could not be pressed to open it.
    ui::AddButton(controls, "FanVisitBu", "팬 방문", {0, -260}, {260, 110}).OnClick().Add([&v] {
        v.FanManager();
    });
    m.fanVisitBack = [&v] { return v.BackKey(); };
}

// The number and the medal share the spot at -260, so one of them is to be shown at a time; the
// cell starts with the medal off.
engine::Template TotalRankCellTemplate() {
    return {
        "TotalRankCell", [](engine::SceneObject& root) {
            root.Add<engine::Rect>(Vec2{0, 0}, Vec2{620, 104});
            root.Add<engine::Image>("UI/Common/List_BG").raycastTarget = false;
            auto& cell = root.Add<TotalRankView>();
            cell.rankTx = &ui::AddLabel(root, "RankTx", "", {-260, 0}, {80, 50});
            cell.nameTx = &ui::AddLabel(root, "NameTx", "", {-20, 0}, {340, 50});
            cell.scoreTx = &ui::AddLabel(root, "ScoreTx", "", {230, 0}, {140, 50});
            engine::SceneObject& top = root.AddChild("TopRank");
            top.Add<engine::Rect>(Vec2{-260, 0}, Vec2{70, 70});
            cell.topRankImg = &top.Add<engine::Image>("");
            cell.topRankImg->raycastTarget = false;
            cell.topRankObj = &top;
            cell.medalSprites = {"UI/Ranking/Medal_1", "UI/Ranking/Medal_2", "UI/Ranking/Medal_3"};
            top.SetActive(false);
        }};
}

// Rank and name stand on a line at 30, score and total count on one at -30, hence a height of 140
// against 104 for the one-line cell above.
engine::Template RankCellTemplate() {
    return {"RankCell", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(Vec2{0, 0}, Vec2{620, 140});
                root.Add<engine::Image>("UI/Common/List_BG").raycastTarget = false;
                auto& cell = root.Add<RankView>();
                cell.rankTx = &ui::AddLabel(root, "RankTx", "", {-220, 30}, {160, 50});
                cell.nameTx = &ui::AddLabel(root, "NameTx", "", {40, 30}, {340, 50});
                cell.scoreTx = &ui::AddLabel(root, "ScoreTx", "", {40, -30}, {340, 50});
                cell.totalCountTx = &ui::AddLabel(root, "TotalCountTx", "", {250, -30}, {100, 40});
            }};
}

engine::Template RankGiftPopupTemplate() {
    // images: back, window, frame, icon; texts: name, count, description, title, OK
    return {"RankGiftPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddPicture(w, "Frame", "", {0, 90}, {140, 140});
                ui::AddPicture(w, "Icon", "", {0, 90}, {120, 120});
                ui::AddLabel(w, "NameTx", "", {0, -10}, {500, 44});
                ui::AddLabel(w, "CountTx", "", {0, -50}, {300, 40});
                ui::AddLabel(w, "DescTx", "", {0, -100}, {540, 60});
                ui::AddLabel(w, "TitleTx", "", {0, 190}, {400, 50});
                ui::AddLabel(w, "OkTx", "", {0, -170}, {200, 50});
                ui::AddButton(w, "CloseButton", nullptr, {260, 190}, {60, 60});
                ui::AddButton(w, "OkButton", nullptr, {0, -170}, {200, 60});
            }};
}

// The ranking screen in the home view's ranking group, and the server and member ranking lists
// in the top bar's ranking group.
void AddRanking(engine::Scene& scene, ui::SceneWiring& wiring, FandomManager& fandomManager) {
    engine::SceneObject& canvas = *wiring.canvas;
    auto* net = fandomManager.net;
    auto& m = scene.CreateObject("RankManager").Add<RankManager>();
    fandomManager.rankManager = &m;
    m.net = net;
    m.effectSoundManager = wiring.effectSoundManager;
    m.popupParent = &wiring.PopupParent();
    m.rewardPref = RankGiftPopupTemplate();
    m.titleIcons = {"Icon/Icon_Character_Midra",  "Icon/Icon_Character_Tovel",
                    "Icon/Icon_Character_Peyra",  "Icon/Icon_Character_Osku",
                    "Icon/Icon_Character_Fenfen", "UI/Ranking/Icon_Bellu"};
    scene.CreateObject("RankingManager").Add<RankingManager>();
    if (net) m.RegisterRetry(*net);
    // on the ranking screen the back key closes it, not the game
    if (auto* exit = wiring.exit)
        exit->backAnsweredElsewhere = [&m, before = exit->backAnsweredElsewhere] {
            // The earlier handler was copied before being replaced and is asked first; when it
            // answers, the ranking screen is not asked. An empty handler is skipped by the first
            // test instead of being called.
            return (before && before()) || m.BackAnswered();
        };

    // Reuses the home view's group when the canvas has one, leaving its state as found; a group
    // made here starts hidden.
    engine::SceneObject* holder = canvas.Find("RankManagerGroup");
    if (!holder) {
        holder = &canvas.AddChild("RankManagerGroup");
        holder->Add<engine::Rect>(Vec2{0, -60}, Vec2{700, 900});
        holder->SetActive(false);
    }
    ui::AddButton(*holder, "RankGroupSetBu", "인기도 랭킹", {0, 0}, {300, 110}).OnClick().Add([&m] {
        m.RankGroupSet();
    });
    engine::SceneObject& group = holder->AddChild("RankingGroup");
    group.Add<engine::Rect>(Vec2{0, 0}, Vec2{700, 900});
    group.Add<engine::Image>("UI/Common/PopUp_BG");
    m.rankingGroup = &group;
    ui::AddLabel(group, "TitleTx", "인기도 랭킹", {0, 400}, {400, 60});
    m.gemTx = &ui::AddLabel(group, "GemTx", "", {-220, 330}, {200, 44});
    // The gift button is hidden at first. Its dot is a child of it, so the dot cannot show while
    // the button is off.
    auto& gift = ui::AddButton(group, "RankingGiftBu", "랭킹 선물", {0, 330}, {200, 60});
    gift.OnClick().Add([&m] { m.RankingGiftBu(); });
    m.giftBu = &gift.Object();
    m.giftNoti = &ui::AddDot(gift.Object(), "GiftNoti");
    m.giftBu->SetActive(false);
    ui::AddButton(group, "RankGroupDownBu", "닫기", {260, 400}, {120, 60}).OnClick().Add([&m] {
        m.RankGroupDown();
    });
    // the first places, each a control that opens its board
    engine::SceneObject& firsts = group.AddChild("RankScroll");
    // The rect itself takes touches, so a drag that starts in a gap between two rows still reaches
    // the scroll; the mask cuts off what leaves the 660 by 720 window.
    firsts.Add<engine::Rect>(Vec2{0, -60}, Vec2{660, 720}).raycastTarget = true;
    firsts.Add<engine::Mask>();
    auto& scroll = firsts.Add<engine::ScrollView>();
    engine::SceneObject& content = firsts.AddChild("Content");
    auto& contentRect = content.Add<engine::Rect>(Vec2{0, 0}, Vec2{660, 720});
    scroll.content = &content;
    scroll.contentOrigin = contentRect.position;
    m.rankScroll = &scroll;
    const fandom::RankBoards& boards = fandom::Boards();
    // Adds one row and returns its name and score texts for the caller to keep. The click handler
    // takes its own copy of the board key, because the parameter is gone by the time the row is
    // pressed.
    auto first = [&content, &m](const std::string& name, const char* label, float y,
                                std::string board) -> std::pair<engine::Text*, engine::Text*> {
        auto& row = ui::AddButton(content, name, nullptr, {0, y}, {640, 100});
        ui::AddLabel(row.Object(), "LabelTx", label, {-220, 0}, {180, 50});
        engine::Text* nameTx = &ui::AddLabel(row.Object(), "NameTx", "", {20, 0}, {300, 50});
        engine::Text* scoreTx = &ui::AddLabel(row.Object(), "ScoreTx", "", {240, 0}, {140, 50});
        row.OnClick().Add([&m, board] { m.TotalRankingBu(board); });
        return {nameTx, scoreTx};
    };
    std::tie(m.totalNameTx, m.totalScoreTx) = first("TotalRankingBu", "벨루", 300, boards.total);
    const char* names[] = {"미드라", "토벨", "페이라", "오스쿠", "라보"};
    // One index ties the label, the two text slots and the board key together, so names, the
    // manager's arrays and boards.members must share an order. The rows stand 110 apart, from 190
    // down to -250, below the total row at 300; with a height of 100 that leaves gaps of 10.
    for (std::size_t n = 0; n < 5; ++n)
        std::tie(m.memberNameTx[n], m.memberScoreTx[n]) =
            first("MemberRankingBu" + std::to_string(n + 1), names[n], 190.0f - 110.0f * float(n),
                  boards.members[n]);

    // The board view over the ranking group.
    engine::SceneObject& view = group.AddChild("TotalRankView");
    // As a child of the ranking group and of the same size, the view covers the list of first
    // places, and closing the group hides it too.
    view.Add<engine::Rect>(Vec2{0, 0}, Vec2{700, 900});
    view.Add<engine::Image>("UI/Common/PopUp_BG");
    m.titleTx = &ui::AddLabel(view, "TitleTx", "", {40, 400}, {400, 60});
    m.titleImg = &ui::AddPicture(view, "TitleImg", "", {-220, 400}, {60, 60});
    // The player's own line uses the columns of the board's cells, -260, -20 and 230, so it reads
    // as one more row under the list.
    m.myRankTx = &ui::AddLabel(view, "MyRankTx", "", {-260, -390}, {100, 50});
    m.myNameTx = &ui::AddLabel(view, "MyNameTx", "", {-20, -390}, {300, 50});
    m.myScoreTx = &ui::AddLabel(view, "MyScoreTx", "", {230, -390}, {160, 50});
    auto& board = ui::AddList<TotalRankTBList>(view, "TotalRankList", {0, 0}, {640, 560},
                                               TotalRankCellTemplate());
    board.viewGroup = &view;
    m.totalRankList = &board;
    ui::AddButton(view, "RankingViewDownBu", "닫기", {260, 330}, {120, 60}).OnClick().Add([&board] {
        board.RankingViewDown();
    });
    // The two flags are separate: showing the group later does not open the board view, which
    // stays off until it is activated itself.
    view.SetActive(false);
    group.SetActive(false);

    // The top bar's ranking group: the server list with its header, and the member list.
    if (engine::SceneObject* rank = canvas.Find("RankGroup")) {
        // Only a canvas with a RankGroup gets these lists; otherwise rankList and
        // characterRankList stay null, and code using them has to allow for that. From top to
        // bottom the header, server list and member list span 360 to 280, 240 to -280 and -286 to
        // -434, so they do not overlap.
        engine::SceneObject& header = rank->AddChild("RankHeader");
        header.Add<engine::Rect>(Vec2{0, 320}, Vec2{640, 80});
        auto& list =
            ui::AddList<RankTBList>(*rank, "RankList", {0, -20}, {640, 520}, RankCellTemplate());
        list.headerNameTx = &ui::AddLabel(header, "NameTx", "", {-100, 0}, {340, 50});
        list.headerScoreTx = &ui::AddLabel(header, "ScoreTx", "", {200, 0}, {180, 50});
        fandomManager.rankList = &list;
        auto& members = ui::AddList<CharacterRankTBList>(*rank, "CharacterRankList", {0, -360},
                                                         {640, 148}, RankCellTemplate());
        members.net = net;
        if (net) members.RegisterRetry(*net);
        fandomManager.characterRankList = &members;
    }
}

}  // namespace

engine::Template RewardInfoPopupTemplate() {
    return {"FandomRewardInfoPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddButton(w, "CloseButton", "확인", {0, -150});
                ui::AddLabel(w, "TitleTx", "팬덤 레벨 보상", {0, 160}, {560, 50});
                // The 10 is plain text here and is not read from the rule that raises the
                // popularity; if that rule changes, this sentence has to change with it.
                ui::AddLabel(w, "DescTx",
                             "팬덤 레벨이 오를 때마다 멤버 모두의 인기도가 10씩 오르고, "
                             "홍보 활동에서 더 좋은 응원 도구를 얻을 수 있어요.",
                             {0, 40}, {560, 160});
            }};
}

engine::Template RewardPopupTemplate() {
    // images: back, window, icon frame, icon; texts: name, count; buttons: close, OK
    return {"FandomRewardPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                // Frame before icon: later children are drawn over earlier ones, and after the
                // back and the window this order makes the icon image 3, the position the
                // manager's field names.
                ui::AddPicture(w, "IconBack", "", {0, 80}, {140, 140});
                ui::AddPicture(w, "Icon", "", {0, 80}, {120, 120});
                ui::AddLabel(w, "NameTx", "", {0, -20}, {500, 50});
                ui::AddLabel(w, "CountTx", "", {0, -70}, {300, 40});
                ui::AddButton(w, "CloseButton", nullptr, {260, 170}, {60, 60});
                ui::AddButton(w, "OkButton", nullptr, {0, -150});
            }};
}

engine::Template StoryOfferTemplate() {
    return {"FandomStoryPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                // This fixed heading takes text 0, which is why the story's title is text 1; a
                // label added above it would shift the title to 2.
                ui::AddLabel(w, "HeadTx", "새로운 이야기가 열렸어요!", {0, 140}, {560, 60});
                ui::AddLabel(w, "TitleTx", "", {0, 40}, {560, 80});
                ui::AddButton(w, "PlayButton", "보기", {0, -140});
            }};
}

engine::Template PromotionTemplate() {
    // images by order: 0 back, 1 tap area, 2 gauge, 3 gauge frame, 4..6 frames, 7 touch
    // background, 8 touch decoration, 9 icon frame, 10 member icon; texts: percent, line
    return {
        "PromotionPopUp", [](engine::SceneObject& root) {
            root.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
            root.Add<engine::Image>("").color = engine::Color::Black(0.6f);
            // Added first, so it lies beneath the pictures and is the popup's first button. Its
            // image is fully clear: it gives the button an area to press without being seen.
            engine::SceneObject& tap = root.AddChild("TouchBu");
            tap.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
            tap.Add<engine::Image>("").color = engine::Color::Clear();
            tap.Add<engine::Button>();
            ui::AddPicture(root, "Gauge", "", {0, -400}, {500, 40}).fillAmount = 0;
            ui::AddPicture(root, "GaugeFrame", "", {0, -400}, {520, 50});
            ui::AddPicture(root, "TitleFrame", "", {0, 500}, {500, 80});
            ui::AddPicture(root, "StageFrame", "", {0, 0}, {600, 600});
            ui::AddPicture(root, "LineFrame", "", {0, -300}, {600, 80});
            // Seven images come before this one, the root's included, which makes it image 7.
            // Another picture inserted above would move it, the decoration and the member icon off
            // 7, 8 and 10.
            ui::AddPicture(root, "TouchBg", "", {0, 0}, {600, 600});
            ui::AddPicture(root, "TouchDeco", "", {0, 200}, {400, 120});
            ui::AddPicture(root, "ChFrame", "", {0, 0}, {220, 220});
            ui::AddPicture(root, "ChIcon", "", {0, 0}, {200, 200});
            ui::AddLabel(root, "PercentTx", "0%", {0, -350}, {200, 40});
            ui::AddLabel(root, "DecoTx", "화면을 터치해서 팬들에게 홍보해 보세요!", {0, -300},
                         {600, 60});
        }};
}

engine::Template LevelUpPopupTemplate() {
    // texts: new level, level before, new level; buttons: close, OK
    return {"FandomLvUpPopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                ui::AddLabel(w, "LvTx", "", {0, 150}, {300, 60});
                ui::AddLabel(w, "FromTx", "", {-120, 40}, {150, 50});
                ui::AddLabel(w, "ToTx", "", {120, 40}, {150, 50});
                // The fixed texts follow the three that are filled in, so they do not disturb
                // indices 0 to 2; the caption of the OK button comes later still.
                ui::AddLabel(w, "DescTx", "팬덤 레벨이 올랐어요!", {0, -40}, {500, 50});
                ui::AddButton(w, "CloseButton", nullptr, {260, 170}, {60, 60});
                ui::AddButton(w, "OkButton", "확인", {0, -150});
            }};
}

engine::Template PopIncreasePopupTemplate() {
    // images 0..3: back, window, icon frame, arrow; texts: heading, total, name, gain
    return {"PopIncreasePopUp", [](engine::SceneObject& root) {
                engine::SceneObject& w = ui::AddPopupWindow(root);
                // Window and back let touches through, so this notice does not block the screen
                // while it is up. Both objects must carry an Image, since the lookups are used
                // directly.
                w.Get<engine::Image>()->raycastTarget = false;
                root.Get<engine::Image>()->raycastTarget = false;
                ui::AddPicture(w, "IconFrame", "", {-180, 0}, {120, 120});
                ui::AddPicture(w, "Arrow", "", {180, 0}, {60, 60});
                ui::AddLabel(w, "HeadTx", "인기도 상승", {0, 150}, {400, 50});
                ui::AddLabel(w, "TotalTx", "", {0, -100}, {300, 50});
                ui::AddLabel(w, "NameTx", "", {0, 40}, {300, 50});
                ui::AddLabel(w, "UpTx", "", {180, 40}, {150, 50});
            }};
}

FandomManager& Create(engine::Scene& scene, ui::SceneWiring& wiring) {
    engine::SceneObject& canvas = *wiring.canvas;
    auto* net = wiring.net;

    engine::SceneObject& managerObj = scene.CreateObject("FandomManager");
    auto& m = managerObj.Add<FandomManager>();
    m.net = net;
    // m.net is set before this call, which takes the address of the field and not its value. The
    // callback makes the manager read its content row again.
    ChargeCount& charge = charge::AddChargeCount(
        managerObj, "PdFandom", {}, [&m] { m.ContentCheck(); }, &m.net);
    m.charge = &charge;
    m.mainLive2D = wiring.view;
    m.optionManager = wiring.optionManager;
    m.effectSoundManager = wiring.effectSoundManager;
    m.popupParent = &wiring.PopupParent();
    m.fandomRewardPref = RewardInfoPopupTemplate();
    m.rewardPref = RewardPopupTemplate();
    m.miniStoryPref = StoryOfferTemplate();
    m.promotionPref = PromotionTemplate();
    m.fanEffGroup = EffectTemplate("FanEff", {80, 80});
    m.fandomEffObj = EffectTemplate("FandomBarEff", {420, 40});
    m.fandomPref = LevelUpPopupTemplate();
    m.popIncreasePref = PopIncreasePopupTemplate();
    if (net) m.RegisterRetry(*net);

    // ---- The panel.
    engine::SceneObject& group = canvas.AddChild("FanGroup");
    group.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    group.Add<engine::Image>("").color = engine::Color::White(0.97f);
    m.fanGroup = &group;
    // The local ui and the namespace ui live side by side: a name before :: is looked up among
    // namespaces and types only, so ui::AddLabel(ui, ...) still finds the namespace and passes the
    // object.
    engine::SceneObject& ui = group.AddChild("FanUIGroup");
    ui.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    // The groups in this list are hidden during a meeting. A control added to ui disappears with
    // them, while one added straight to group would stay on screen behind the dialogue.
    m.uiGroupList.push_back(&ui);
    ui::AddLabel(ui, "TitleTx", "팬덤", {0, 560}, {300, 60});
    m.lvTx = &ui::AddLabel(ui, "LvTx", "", {-250, 460}, {160, 50});
    engine::SceneObject& bar = ui.AddChild("ProgressBar");
    bar.Add<engine::Rect>(Vec2{0, 460}, Vec2{300, 30});
    m.fandomProgress = &bar;
    m.progressImg = &ui::AddPicture(bar, "ProgressImg", "", {0, 0}, {300, 30});
    m.percentTx = &ui::AddLabel(ui, "PercentTx", "", {220, 460}, {120, 40});
    m.totalExpTx = &ui::AddLabel(ui, "TotalExpTx", "", {0, 410}, {300, 40});
    m.lvBonusTx = &ui::AddLabel(ui, "LvBonusTx", "", {220, 410}, {120, 40});
    // the screen's own way out, as the back key
    ui::AddButton(ui, "FandomExitBu", "나가기", {270, 560}, {130, 60}).OnClick().Add([&m] {
        // produce is null until Connect has run; a press before that does nothing.
        if (m.produce) m.produce->ProduceEventDown();
    });
    ui::AddButton(ui, "RewardInfoBu", "?", {310, 460}, {60, 60}).OnClick().Add([&m] {
        m.FandomRewardBu();
    });
    ui::AddLabel(ui, "VisitLabel", "방문", {-250, 340}, {120, 40});
    m.visitTx = &ui::AddLabel(ui, "VisitTx", "", {-120, 340}, {160, 40});
    ui::AddLabel(ui, "SandGlassLabel", "모래시계", {120, 340}, {140, 40});
    m.sandGlassTx = &ui::AddLabel(ui, "SandGlassTx", "", {250, 340}, {120, 40});
    const char* kItemSprites[] = {"Icon/Reward/Icon_Fandom1", "Icon/Reward/Icon_Fandom2",
                                  "Icon/Reward/Icon_Fandom3", "Icon/Reward/Icon_Fandom4"};
    // k is the item's kind, 1 to 4, as ItemSelBu takes it; the arrays use k - 1. The four controls
    // stand at x = -255, -85, 85 and 255, which at a width of 150 leaves 20 between them.
    for (int k = 1; k <= 4; ++k) {
        const float x = -255.0f + 170.0f * float(k - 1);
        auto& item = ui::AddButton(ui, "ItemBu" + std::to_string(k), nullptr, {x, 180}, {150, 150});
        ui::AddPicture(item.Object(), "Icon", kItemSprites[k - 1], {0, 15}, {100, 100});
        m.itemCountTxList[static_cast<std::size_t>(k - 1)] =
            &ui::AddLabel(item.Object(), "CountTx", "", {0, -55}, {140, 36});
        engine::SceneObject& effParent = item.Object().AddChild("EffParent");
        effParent.Add<engine::Rect>(Vec2{0, 0}, Vec2{150, 150});
        m.fanEffParentGroup[static_cast<std::size_t>(k - 1)] = &effParent;
        // k is captured by value: a reference would point at a loop variable that no longer exists
        // when the item is pressed.
        item.OnClick().Add([&m, k] { m.ItemSelBu(k); });
        // each item's collect effect flies from its control into the bar
        engine::SceneObject& effObj = scene.CreateObject("FandomItemEffect" + std::to_string(k));
        auto& effect = effObj.Add<CollectingEffectController>();
        effect._itemDisplayer = &bar;
        effect._popPosition = &item.Object();
        effect._itemPrefab = IconTemplate("FandomItemIcon", kItemSprites[k - 1]);
        effect.effCount = 5;
        m.effControllers[static_cast<std::size_t>(k - 1)] = &effect;
    }
    ui::AddButton(ui, "FandomStartBu", "만나러 가기", {-150, -100}, {260, 110}).OnClick().Add([&m] {
        m.FandomStartBu();
    });
    ui::AddButton(ui, "PromotionBu", "홍보하기", {150, -100}, {260, 110}).OnClick().Add([&m] {
        m.FandomPromotionStart();
    });
    engine::SceneObject& touchObj = scene.CreateObject("FandomTouchEffect");
    auto& touch = touchObj.Add<CollectingEffectController>();
    touch._itemPrefab = IconTemplate("FandomTouchIcon", "Icon/Reward/Icon_Fandom1");
    touch.effCount = 1;
    m.touchEffect = &touch;

    // The meeting: a background that takes the taps, and the dialogue box.
    engine::SceneObject& meeting =
        ui::AddImage(group, "MeetingBG", {0, 0}, {engine::kScreenWidth, engine::kScreenHeight},
                     engine::Color::White(0.0f), true);
    meeting.Add<engine::Button>();  // any press goes on; a control the terminal can name
    meeting.SetActive(false);
    // Both parts of the meeting hang on the panel itself, not on the control group, so they can
    // stay visible while that group is hidden.
    m.meetingBg = &meeting;
    // The last argument is false where the background's is true: a tap on the box goes on to the
    // background beneath it, which takes the taps of the meeting.
    engine::SceneObject& dial =
        ui::AddImage(group, "DialBox", {0, -420}, {680, 200}, engine::Color::White(), false);
    m.dialDescTx = &ui::AddLabel(dial, "DialDescTx", "", {0, 0}, {640, 180});
    dial.SetActive(false);
    m.dialBox = &dial;
    // Comes after the meeting's parts, so the visit screen is a later sibling and lies above them;
    // its opening button goes into the control group.
    AddFanVisits(scene, wiring, m, group, ui);
    group.SetActive(false);

    charge.onShow = [&m, &charge] {
        if (m.visitTx) m.visitTx->text = charge.Label(false);
    };

    // The home button is optional: without this path, or without a Button on it, no handler is
    // added. A press goes through the produce room and does not open the panel directly.
    if (engine::SceneObject* fandomBu = canvas.Find("HomeMenu/FandomBu"))
        if (auto* button = fandomBu->Get<engine::Button>())
            button->OnClick().Add([&m] {
                if (m.produce) m.produce->FanVisitBu();
            });

    // Has to run before the reordering below: it may add a group to the canvas, which would
    // otherwise end up above the popups.
    AddRanking(scene, wiring, m);
    // the panel lies under the popups
    if (wiring.popupParent && wiring.popupParent->Parent() == &canvas)
        wiring.popupParent->SetAsLastSibling();
    return m;
}

// Call it after Create, which makes the fan-visit list looked up here by name. The service
// pointers are copied as they are, so a null in rooms leaves the manager without that service.
void Connect(engine::Scene& scene, FandomManager& m, const ui::RoomServices& rooms) {
    m.shop = rooms.shop;
    m.produce = rooms.produce;
    m.story = rooms.story;
    m.quests = rooms.quests;
    // The list already got its manager, count and generator in AddFanVisits; the services of other
    // rooms are what is left to fill in. A scene without the list is passed over.
    if (auto* visits = ui::Found<FanVisitList>(scene, "FanVisitList")) {
        visits->shop = rooms.shop;
        visits->quests = rooms.quests;
    }
}

}  // namespace fandom
