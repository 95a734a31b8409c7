// Writes that once went out with their result ignored: a costume worn, the fan event and the task
// pair drawn, and the bonus story key. Failing again and again, each asks with the retry popup,
// whose button sends the same write again, so it lands once; the bonus key counts only once it
// landed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "home/HomeSceneWorld.h"
#include "produce/ProduceEventManager.h"

namespace {

using home_test::HomeScene;

std::string ContentCell(HomeScene& s, const char* column) {
    return support::Cell(s.W().Rows("ContentInform").at(0), column);
}

// A seed whose first draw of 1..100 is at most 30.
std::uint64_t BonusSeed() {
    for (std::uint64_t seed = 1;; ++seed) {
        engine::Rng probe(seed);
        if (probe.Range(1, 101) <= 30) return seed;
    }
}

TEST(ResentWrites, AFailingWriteAsksAndLandsOnceFromTheRetryPopup) {
    struct Case {
        const char* name;
        const char* op;
        const char* table;
        const char* key;
        std::function<void(HomeScene&)> act;
        std::function<std::string(HomeScene&)> held;  // what the service holds
        std::string before, after;
    } cases[] = {
        {"a costume worn", "Update", "CostumeInform", "CostumeWear",
         [](HomeScene& s) {
             s.Store().SetText("PartKey", "Body");
             s.View().ShopChois("CC_Common_Body_Basic_04");
         },
         [](HomeScene& s) {
             return s.CellOf("CostumeInform", s.Store().GetText("CostumeIndate11"), "BodyTxId");
         },
         "", "CC_Common_Body_Basic_04"},
        {"the fan event drawn", "Update", "ContentInform", "FandomEventSet",
         [](HomeScene& s) {
             s.W().Find("ProduceEventManager")->Get<ProduceEventManager>()->FanVisitBu();
         },
         [](HomeScene& s) { return ContentCell(s, "FandomEventKey"); }, "0", ""},
        {"the task pair drawn", "Update", "ContentInform", "TaskPairSet",
         [](HomeScene& s) {
             s.W().Find("ProduceEventManager")->Get<ProduceEventManager>()->PDTaskEventBu();
         },
         [](HomeScene& s) { return ContentCell(s, "TaskID1"); }, "0", ""},
        {"the bonus story key", "UpdateAdd", "ContentInform", "StoryKeyBonus",
         [](HomeScene& s) {
             s.W().Engine().Random().Seed(BonusSeed());
             s.View().MainPlayMotion();
         },
         [](HomeScene& s) { return ContentCell(s, "StoryKey"); }, "", ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeScene s({.tutoStep = 8});
        ASSERT_TRUE(s.Load());
        if (c.before.empty()) c.before = c.held(s);
        if (c.before == c.after) FAIL() << "nothing to change";
        const int keys = s.Store().GetInt("StoryKeyCount");
        s.W().Service().FailNext(c.op, 30, "500", c.table);  // until the popup asks
        c.act(s);
        s.W().Frames(10);
        ASSERT_TRUE(s.Active("Canvas/PopupParent/InfoPopUp"));
        EXPECT_EQ(s.Store().GetText("ConnectKey"), c.key);
        EXPECT_EQ(c.held(s), c.before);
        EXPECT_EQ(s.Store().GetInt("StoryKeyCount"), keys);  // nothing counted before it lands
        s.W().Service().ClearFaults();
        ASSERT_TRUE(s.W().Tap("Canvas/PopupParent/InfoPopUp/Window/ConfirmButton"));
        s.W().Frames(10);
        EXPECT_FALSE(s.Active("Canvas/PopupParent/InfoPopUp"));
        const std::string now = c.held(s);
        EXPECT_NE(now, c.before);
        if (!c.after.empty()) {
            EXPECT_EQ(now, c.after);
        }
        if (std::string(c.key) == "FandomEventSet") {
            EXPECT_EQ(now, std::to_string(s.Store().GetInt("FandomEventKey")));
        }
        if (std::string(c.key) == "StoryKeyBonus") {
            EXPECT_EQ(now, std::to_string(std::stoi(c.before) + 1));
            EXPECT_EQ(s.Store().GetInt("StoryKeyCount"), keys + 1);
        }
    }
}

}  // namespace
