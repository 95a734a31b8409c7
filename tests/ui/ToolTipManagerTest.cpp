/*
 * Runs the reward tooltip in a simulated world and checks what the player would see and hear. Each
 * test calls Build first, opens a tooltip by reward ID, then reads texts and sprites back from the
 * popup object in the scene. Closing is checked on two sides: the manager's own pointer and the
 * object in the scene. Frames must be run in between for the scene to catch up.
 */
#include <gtest/gtest.h>

#include "home/HomeMenu.h"
#include "support/ContentFolder.h"
#include "support/World.h"
#include "ui/EffectSoundManager.h"
#include "ui/ToolTipManager.h"

namespace {

class ToolTipManagerTest : public ::testing::Test {
  protected:
    void Build(std::filesystem::path content = support::ContentFolder()) {
        world = std::make_unique<support::World>(support::SignedIn(content));
        world->Build([this](engine::Scene& scene) {
            tooltip = support::AddServicesWithPopups(scene).toolTip;
        });
        world->Frames(1);
    }
    // Searches the scene on every call, so it gives null once the popup is gone; the helpers below
    // dereference the result and need an open popup.
    engine::SceneObject* Popup() { return world->Scene().Find("Canvas/PopupParent/RewardToolTip"); }
    // The tests rely on this order: 0 name, 1 empty, 2 description, 3 title, 4 button label.
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (auto* t : Popup()->GetAllInChildren<engine::Text>()) out.push_back(t->text);
        return out;
    }
    // Frame and icon are picked by position, images 2 and 3, so adding or reordering images in the
    // popup breaks both helpers.
    std::string Frame() { return Popup()->GetAllInChildren<engine::Image>()[2]->sprite; }
    std::string Icon() { return Popup()->GetAllInChildren<engine::Image>()[3]->sprite; }

    std::unique_ptr<support::World> world;
    ToolTipManager* tooltip = nullptr;
};

TEST_F(ToolTipManagerTest, ShowsNameDescriptionIconAndTheGradesFrame) {
    Build();
    struct Case {
        const char* id;
        const char* name;
        const char* frame;
    };
    const Case cases[] = {
        {"Coin", "코인", "Icon/ItemBorder/ITemBox_Common_PopUp_F"},
        {"Heart", "하트", "Icon/ItemBorder/ITemBox_Common_PopUp_B"},
        {"Gift_Ticket", "선물 상자 티켓", "Icon/ItemBorder/ITemBox_Common_PopUp_A"},
        {"Gem", "다이아", "Icon/ItemBorder/ITemBox_Common_PopUp_S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // All cases share one world, so earlier sounds are dropped to let the count of 1 below
        // cover this tooltip alone.
        world->Engine().Sounds().clear();
        tooltip->ToolTipSet(c.id);
        ASSERT_NE(Popup(), nullptr);
        const auto texts = Texts();
        ASSERT_GE(texts.size(), 5u);
        EXPECT_EQ(texts[0], c.name);
        EXPECT_EQ(texts[1], "");
        EXPECT_FALSE(texts[2].empty());
        EXPECT_EQ(texts[3], "보상 정보");
        EXPECT_EQ(texts[4], "확인");
        EXPECT_EQ(Frame(), c.frame);
        // The sprite name is the ID behind a fixed prefix, as in Icon/Reward/Icon_Coin, except
        // that Gift_Ticket loses its underscore.
        EXPECT_EQ(Icon(), std::string("Icon/Reward/Icon_") +
                              (std::string(c.id) == "Gift_Ticket" ? "GiftTicket" : c.id));
        EXPECT_TRUE(world->Engine().Resources().HasSprite(Frame()));
        EXPECT_TRUE(world->Engine().Resources().HasSprite(Icon()));
        ASSERT_EQ(world->Engine().Sounds().size(), 1u);
        EXPECT_EQ(world->Engine().Sounds()[0].clip, "Reward");
        ASSERT_TRUE(world->Engine().Tap("Canvas/PopupParent/RewardToolTip/Panel/OkButton"))
            << world->Engine().InputError();
        world->Frames(2);
        EXPECT_EQ(Popup(), nullptr);
        EXPECT_EQ(tooltip->rewardObjView, nullptr);
    }
}

TEST_F(ToolTipManagerTest, AnUnknownRewardOpensEmptyWithTheLowestFrame) {
    Build();
    tooltip->ToolTipSet("NoSuchReward");
    ASSERT_NE(Popup(), nullptr);
    const auto texts = Texts();
    EXPECT_EQ(texts[0], "");
    EXPECT_EQ(texts[2], "");
    EXPECT_EQ(Frame(), "Icon/ItemBorder/ITemBox_Common_PopUp_F");
    EXPECT_EQ(Icon(), "");
}

TEST_F(ToolTipManagerTest, TrimsShownTextsButNotTheTitleAndKeepsUnknownGradesFrame) {
    Build(support::FixtureFolder());
    tooltip->ToolTipSet("Padded");
    auto texts = Texts();
    EXPECT_EQ(texts[0], "반짝 코인");
    EXPECT_EQ(texts[2], "설명이 있습니다.");
    EXPECT_EQ(texts[3], "  보상 정보 ");
    EXPECT_EQ(texts[4], "") << "a text ID without a row leaves the element as built";
    // Closes without a tap; the frame after it lets the old popup go before the next one is looked
    // up under the same name.
    tooltip->RewardPopUpCancel();
    world->Frames(1);

    tooltip->ToolTipSet("Legend");
    EXPECT_EQ(Frame(), "") << "grade 5 keeps the template's frame";
    tooltip->RewardPopUpCancel();
    world->Frames(1);

    // a grade that is no integer opens nothing
    tooltip->ToolTipSet("Broken");
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(tooltip->rewardObjView, nullptr);
}

TEST_F(ToolTipManagerTest, TheBackKeyClosesAnOpenTooltipInTheFrameItIsPressed) {
    Build();
    world->Engine().Back();
    world->Frames(1);  // nothing open: nothing happens
    tooltip->ToolTipSet("Gem");
    world->Frames(1);
    world->Engine().Back();
    world->Frames(1);
    // One frame after the key the manager has already let go of the popup; the scene object is
    // checked a frame later.
    EXPECT_EQ(tooltip->rewardObjView, nullptr);
    world->Frames(1);
    EXPECT_EQ(Popup(), nullptr);
}

}  // namespace
