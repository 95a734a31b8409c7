// The album's popups: the album info with its popularity and music, the album story, the voice
// and the popularity count-up of a level-up.
#include <gtest/gtest.h>

#include "collection/PhotoWorld.h"

namespace {

using photo_test::kFirst;
using photo_test::PhotoWorld;

// The popup is opened both ways, by a direct call with the album's ID in the store and by the
// row's button. Each time its figures and its music must belong to that album.
TEST(PhotoCardPopups, AlbumInfoCountsLevelsAndPlaysTheAlbumsMusic) {
    PhotoWorld t;
    t.Open();
    t.SetFirstLevel(30);
    t.Store().SetText("AlbumIDKey", "Album02");
    t.list->AlbumInfoPopSet();
    // Only a card of the first album was raised to 30, so the second album's popularity is 0.
    EXPECT_EQ(t.Text("Canvas/PopupParent/AlbumInfoPopUp/Window/PopularityTx"), "0");
    ASSERT_TRUE(t.W().Tap("Canvas/PopupParent/AlbumInfoPopUp/Window/CloseButton"));
    EXPECT_EQ(t.list->albumInfoPopUp, nullptr);
    // back() is the sound most recently played on the music source. It still names the second
    // album's track after the popup has been closed.
    EXPECT_EQ(t.SoundsOn("PhotoCardSources/MusicSource").back().clip, "BGM_Schedule_Map2");
    // the first album row's button: 30 levels of 2
    t.SetRow("ResourceInform", {{"Item_Album01", 1234}});
    ASSERT_TRUE(t.W().Tap(std::string(photo_test::kList) + "AlbumRow1/AlbumBu"));
    EXPECT_EQ(t.Text("Canvas/PopupParent/AlbumInfoPopUp/Window/PopularityTx"), "60");
    // The material held is shown with a thousands separator, so 1234 reads 1,234.
    EXPECT_EQ(t.Text("Canvas/PopupParent/AlbumInfoPopUp/Window/MaterialTx"), "1,234");
    EXPECT_EQ(t.SoundsOn("PhotoCardSources/MusicSource").back().clip, "BGM_Story_Bright1");
    ASSERT_TRUE(t.W().Tap("Canvas/PopupParent/AlbumInfoPopUp/Window/PlayButton"));
    EXPECT_EQ(t.list->albumInfoPopUp, nullptr);
    // The play button does two things: it closes the popup and switches to the schedule group.
    EXPECT_TRUE(t.W().IsActive("Canvas/ScheduleGroup"));
}

TEST(PhotoCardPopups, StoryVoiceAndThePopularityCountUp) {
    PhotoWorld t;
    t.Open();
    t.Select(1, 1);
    ASSERT_TRUE(t.TapDetail("StoryBu"));
    EXPECT_EQ(t.Text("Canvas/PopupParent/AlbumStoryPopUp/Window/AlbumNameTx"), "1집 첫 무대");
    EXPECT_EQ(t.Text("Canvas/PopupParent/AlbumStoryPopUp/Window/CardNameTx"),
              "미드라 - 첫 무대의 떨림");
    // The story has to reach the text with real line breaks, a carriage return followed by a line
    // feed.
    EXPECT_NE(t.Text("Canvas/PopupParent/AlbumStoryPopUp/Window/StoryTx").find("\r\n"),
              std::string::npos);
    ASSERT_TRUE(t.W().Tap("Canvas/PopupParent/AlbumStoryPopUp/Window/OkButton"));
    EXPECT_EQ(t.list->storyPopUp, nullptr);
    ASSERT_TRUE(t.TapDetail("VoiceBu"));
    // A card's voice clip has the same name as the card's ID.
    EXPECT_EQ(t.SoundsOn("PhotoCardSources/VoiceSource").back().clip, kFirst);

    t.SetRow("ResourceInform", {{"Coin", 1000}});
    ASSERT_TRUE(t.W().Tap(std::string(photo_test::kDetail) + "LevelUpBu1"));
    ASSERT_NE(t.list->popularityPopUp, nullptr);
    EXPECT_EQ(t.Text("Canvas/PopupParent/PopularityPopUp/GainTx"), "+2");
    EXPECT_EQ(t.Text("Canvas/PopupParent/PopularityPopUp/NameTx"), "미드라");
    // counted up within a second, then faded out
    t.W().Seconds(1.1);
    // The total spans all five members, not just the one whose card rose. It is read after the
    // press, so the 2 just gained are already in it.
    const int total =
        t.Store().GetInt("ChTotalUpPopularityCh1") + t.Store().GetInt("ChTotalUpPopularityCh2") +
        t.Store().GetInt("ChTotalUpPopularityCh3") + t.Store().GetInt("ChTotalUpPopularityCh4") +
        t.Store().GetInt("ChTotalUpPopularityCh5");
    EXPECT_EQ(t.Text("Canvas/PopupParent/PopularityPopUp/TotalTx"), std::to_string(total));
    t.W().Seconds(1.5);
    // 2.6 seconds after the press the count-up and the fade are over, and the list must have
    // dropped its pointer.
    EXPECT_EQ(t.list->popularityPopUp, nullptr);
    // the tutorial's close goes at any time
    ASSERT_TRUE(t.W().Tap(std::string(photo_test::kDetail) + "LevelUpBu1"));
    ASSERT_NE(t.list->popularityPopUp, nullptr);
    // No time passes between the press and this call, so the popup is closed in the middle of its
    // count-up. The pointer is cleared at once, and the object has left the scene two frames
    // later.
    t.list->FanUpDown();
    EXPECT_EQ(t.list->popularityPopUp, nullptr);
    t.W().Frames(2);
    EXPECT_EQ(t.W().Find("Canvas/PopupParent/PopularityPopUp"), nullptr);
}

}  // namespace
