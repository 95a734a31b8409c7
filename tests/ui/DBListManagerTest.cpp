/*
 * Follows a row given to InsertDBManager until it is stored or given up. Success adds the row and
 * writes one BuyInform audit, while failure opens a popup under Canvas/PopupParent that belongs to
 * that one insert. Cancel, close and the back key send the same row again, and OK asks the engine
 * to quit without sending. Replies and popup changes arrive on later frames, so the tests run a
 * few frames after each action before looking.
 */
#include <gtest/gtest.h>

#include "home/HomeMenu.h"
#include "support/World.h"
#include "ui/DBListManager.h"
#include "ui/EffectSoundManager.h"

namespace {

// The exit-confirm popup's layout: texts title, message, cancel caption, OK caption; buttons
// close, cancel, OK.
engine::Template ExitPopup() {
    return {"ExitPopUp", [](engine::SceneObject& root) {
                root.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{600, 400});
                root.Add<engine::Image>();
                auto text = [&root](const char* name, engine::Vec2 pos) {
                    engine::SceneObject& o = root.AddChild(name);
                    o.Add<engine::Rect>(pos, engine::Vec2{500, 60});
                    // The texts take no pointer hits, so a tap on a caption reaches the button
                    // under it.
                    o.Add<engine::Text>().raycastTarget = false;
                };
                // The order in which children are added matters: the failure test collects the
                // texts in child order and expects title, message, cancel caption, OK caption.
                text("TitleTx", {0, 150});
                text("MessageTx", {0, 50});
                auto button = [&root](const char* name, engine::Vec2 pos, const char* label) {
                    engine::SceneObject& o = root.AddChild(name);
                    o.Add<engine::Rect>(pos, engine::Vec2{150, 70});
                    o.Add<engine::Image>();
                    o.Add<engine::Button>();
                    // The close button has no caption, which is why the popup holds four texts and
                    // not five.
                    if (label != nullptr) {
                        engine::SceneObject& l = o.AddChild(label);
                        l.Add<engine::Rect>(engine::Vec2{0, 0}, engine::Vec2{140, 60});
                        l.Add<engine::Text>().raycastTarget = false;
                    }
                };
                button("CloseButton", {260, 170}, nullptr);
                button("CancelButton", {-130, -140}, "CancelTx");
                button("OkButton", {130, -140}, "OkTx");
            }};
}

class DBListManagerTest : public ::testing::Test {
  protected:
    DBListManagerTest() {
        // The scene gets the popup template before its first frame, and the frame after the build
        // lets the services start, so a test can insert at once.
        world.Build([this](engine::Scene& scene) {
            db = support::AddServicesWithPopups(scene, ExitPopup()).dbList;
        });
        world.Frames(1);
    }
    std::vector<engine::SceneObject*> Popups() {
        std::vector<engine::SceneObject*> out;
        engine::SceneObject* parent = world.Scene().Find("Canvas/PopupParent");
        for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
            // A closed popup can remain a child until its destruction is carried out. Leaving out
            // pending ones means the list holds just the popups that still wait for an answer.
            if (!parent->Child(i).DestroyPending()) out.push_back(&parent->Child(i));
        }
        return out;
    }
    // Reads the rows held by the service, not anything kept by the manager, and keeps their order
    // so a test can tell which insert landed first.
    std::vector<std::string> CostumeIds() {
        std::vector<std::string> out;
        for (const auto& row : world.Rows("UserCostumeList"))
            out.push_back(backend::TextOf(row, "CostumeID"));
        return out;
    }
    std::vector<backend::Json> BuyAudits() {
        std::vector<backend::Json> out;
        for (const auto& log : world.AuditRows()) {
            // Other kinds of audit log may be present, so only the purchase ones are picked.
            if (log["logType"] == "BuyInform") out.push_back(log["columns"]);
        }
        return out;
    }
    // Calls the button's handler directly instead of tapping the screen. With two popups of the
    // same name and position open, a tap could not choose between them.
    void Press(engine::SceneObject* popup, const char* button) {
        popup->Find(button)->Get<engine::Button>()->OnPointerClick({});
    }

    support::World world{support::SignedIn({}, true)};
    DBListManager* db = nullptr;
};

TEST_F(DBListManagerTest, ASuccessfulInsertWritesTheBuyInformAuditOfEveryColumn) {
    db->InsertDBManager(
        "UserCostumeList",
        {{"CostumeID", "CC_Midra_Body_Stage_02"}, {"Parts", "Body"}, {"Character_ID", 1}});
    world.Frames(3);
    EXPECT_EQ(CostumeIds(), (std::vector<std::string>{"CC_Midra_Body_Stage_02"}));
    const auto audits = BuyAudits();
    ASSERT_EQ(audits.size(), 1u);
    // The columns are numbered in alphabetical order of their names, not in the order the test
    // passed them, so Character_ID comes first. Values are written as text: the number 1 becomes
    // "1".
    const backend::Json expected = {{"Action", "Get"},
                                    {"Target", "UserCostumeList"},
                                    {"ParamKey0", "Character_ID"},
                                    {"ParamData0", "1"},
                                    {"ParamKey1", "CostumeID"},
                                    {"ParamData1", "CC_Midra_Body_Stage_02"},
                                    {"ParamKey2", "Parts"},
                                    {"ParamData2", "Body"}};
    EXPECT_EQ(audits[0], expected);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(DBListManagerTest, AFailureOpensThePopupWhoseCancelSendsTheInsertAgain) {
    // Both statuses must lead to the same popup; neither has a path of its own here.
    for (const char* status : {"403", "500"}) {
        SCOPED_TRACE(status);
        // Just one insert fails, so the one sent again by the popup goes through.
        world.Service().FailNext("Insert", 1, status);
        db->InsertDBManager("GiftList",
                            {{"GiftID", std::string("Gift_") + status}, {"GiftCount", 1}});
        world.Frames(3);
        const auto popups = Popups();
        ASSERT_EQ(popups.size(), 1u);
        std::vector<std::string> texts;
        for (auto* t : popups[0]->GetAllInChildren<engine::Text>()) texts.push_back(t->text);
        // The message asks whether to quit the game. Cancel therefore means staying, and staying
        // means trying the insert again.
        EXPECT_EQ(texts,
                  (std::vector<std::string>{"알림", "게임을 종료하시겠습니까?", "취소", "확인"}));
        // Emptied before the tap so that the first entry afterwards is the sound of the button.
        world.Engine().Sounds().clear();
        ASSERT_TRUE(world.Engine().Tap("Canvas/PopupParent/ExitPopUp/CancelButton"))
            << world.Engine().InputError();
        world.Frames(4);
        ASSERT_FALSE(world.Engine().Sounds().empty());
        EXPECT_EQ(world.Engine().Sounds()[0].clip, "Popup_Cancel");
        EXPECT_TRUE(Popups().empty());
        bool found = false;
        // The id carries the status, for example Gift_403, so the second round cannot pass on the
        // row left by the first.
        for (const auto& row : world.Rows("GiftList"))
            found = found || backend::TextOf(row, "GiftID") == std::string("Gift_") + status;
        EXPECT_TRUE(found);
    }
    // Four attempts, two failed and two repeated, leave two audits: a failed insert writes none.
    EXPECT_EQ(BuyAudits().size(), 2u);
    EXPECT_FALSE(world.Engine().QuitRequested());
}

TEST_F(DBListManagerTest, EachFailurePopupResendsTheInsertThatFailed) {
    // Both inserts fail before either popup is answered, so two rows wait at the same time and
    // each popup has to remember its own.
    world.Service().FailNext("Insert", 2, "500");
    db->InsertDBManager("UserCostumeList",
                        {{"CostumeID", "CC_A"}, {"Parts", "Hair"}, {"Character_ID", 2}});
    db->InsertDBManager("UserCostumeList",
                        {{"CostumeID", "CC_B"}, {"Parts", "Skin"}, {"Character_ID", 3}});
    world.Frames(3);
    auto popups = Popups();
    ASSERT_EQ(popups.size(), 2u);
    Press(popups[0], "CloseButton");  // the first popup belongs to the first insert
    world.Frames(3);
    // CC_A alone has arrived. A single shared "last insert" would have sent CC_B here.
    EXPECT_EQ(CostumeIds(), (std::vector<std::string>{"CC_A"}));
    ASSERT_EQ(Popups().size(), 1u);
    world.Engine().Back();  // the back key answers the popup still open
    world.Frames(4);
    EXPECT_EQ(CostumeIds(), (std::vector<std::string>{"CC_A", "CC_B"}));
    EXPECT_TRUE(Popups().empty());
    ASSERT_EQ(BuyAudits().size(), 2u);
    EXPECT_EQ(BuyAudits()[0]["ParamData1"], "CC_A");
    EXPECT_EQ(BuyAudits()[1]["ParamData1"], "CC_B");
}

TEST_F(DBListManagerTest, OkQuitsTheGameAndSendsNothing) {
    world.Service().FailNext("Insert", 1, "500");
    db->InsertDBManager("ShopInform",
                        {{"ShopID", "Package_01"}, {"BuyCount", 1}, {"BuyMaxCount", 1}});
    world.Frames(3);
    ASSERT_TRUE(world.Engine().Tap("Canvas/PopupParent/ExitPopUp/OkButton"))
        << world.Engine().InputError();
    world.Frames(2);
    EXPECT_TRUE(world.Engine().QuitRequested());
    // Leaving through OK drops the row for good; nothing is sent on the way out.
    EXPECT_TRUE(world.Rows("ShopInform").empty());
}

}  // namespace
