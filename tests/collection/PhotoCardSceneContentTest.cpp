// The album tab on the shipped content: every picture it shows exists, every text it looks up has
// a row, and walking it logs no missing resource.
#include <gtest/gtest.h>

#include <algorithm>

#include "collection/PhotoWorld.h"
#include "ui/TextLookup.h"

namespace {

using photo_test::PhotoWorld;

void ExpectSpritesExist(engine::SceneObject* root, const std::string& where) {
    if (root == nullptr) return;
    for (engine::Image* i : root->GetAllInChildren<engine::Image>()) {
        // the widget kit's own sprites are drawn by the front end, not read from the content
        if (i->sprite.empty() || i->sprite.starts_with("UI/Common/")) continue;
        EXPECT_TRUE(engine::Resources().HasSprite(i->sprite)) << where << ": " << i->sprite;
    }
}

TEST(PhotoCardSceneContent, EveryPictureAndTextOfTheAlbumExists) {
    PhotoWorld t;
    t.Open();
    t.SetRow("ResourceInform", {{"Item_Album01", 10}});
    PhotoCardTBList& l = *t.list;
    // every album row and card, every popup
    for (int row = 1; row <= 5; ++row) {
        // the list shows two rows at a time: scrolled so this one is in view
        auto* scroll = t.W().Find("Canvas/AlbumGroup/PhotoList")->Get<engine::ScrollView>();
        const float range = 5 * 226.0f - 480.0f;
        scroll->SetNormalizedPosition({0, 1.0f - std::min(226.0f * float(row - 1), range) / range});
        t.W().Frames(1);
        for (int k = 1; k <= 5; ++k) t.Select(row, k);
        ExpectSpritesExist(t.W().Find("Canvas/AlbumGroup"), "row " + std::to_string(row));
        t.Store().SetText("AlbumIDKey", "Album0" + std::to_string(row));
        l.AlbumInfoPopSet();
        l.PhotoStoryView();
        l.RewardListView();
        ExpectSpritesExist(t.W().Find("Canvas/PopupParent"), "popups " + std::to_string(row));
        EXPECT_FALSE(t.Text("Canvas/PopupParent/AlbumStoryPopUp/Window/StoryTx").empty());
        l.AlbumInfoDown();
        l.StoryDown();
        l.ViewCancel();
    }
    l.RewardPopUp("CC_Midra_Body_Album01_1");
    l.ConfirmCheck(2);
    ExpectSpritesExist(t.W().Find("Canvas/PopupParent"), "reward popup");
    for (const char* id : {"System_MSS_16", "System_MSS_18", "Complete_MSS_3", "System_MSS_5",
                           "System_MSS_6", "ConfirmPopUp_Common_Title_Text",
                           "ConfirmPopUp_Common_BtnCancle_Text", "ConfirmPopUp_Common_BtnOK_Text"})
        EXPECT_TRUE(TextLookup::Read(id).has_value()) << id;
    for (const std::string& line : t.W().Engine().Logs()) {
        EXPECT_EQ(line.find("resource missing"), std::string::npos) << line;
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
    }
}

}  // namespace
