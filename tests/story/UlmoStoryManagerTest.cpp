// The hidden daily note on the game's own "Scene_Main".
#include <gtest/gtest.h>

#include "home/TopBarWorld.h"
#include "story/UlmoStoryManager.h"

namespace {

constexpr const char* kPopups = "Canvas/PopupParent/";

// The tutorial counts as done from the start, so that it does not cover the icon or the popups.
struct NoteWorld : topbar_test::TopBarWorld {
    NoteWorld() { Store().SetInt("TutoStep", 8); }
    // The note icon on its screen, the screen shown; none when no icon is out.
    engine::SceneObject* Icon() {
        // Returns at the first match, so the loop only serves to give null for an empty result.
        for (engine::SceneObject* o : world->FindAll("UlmoNoteIcon")) return o;
        return nullptr;
    }
    void TapIcon() {
        engine::SceneObject* icon = Icon();
        ASSERT_NE(icon, nullptr);
        // The icon may lie on a screen that is not open. Switching on its parents up to the root
        // makes it reachable without walking through the menus.
        for (engine::SceneObject* o = icon->Parent(); o; o = o->Parent()) o->SetActive(true);
        ASSERT_TRUE(world->Tap(icon->Path() + "/NoteBu"));
        Settle();
    }
    engine::SceneObject* Offer() { return world->Find(std::string(kPopups) + "UlmoMiniPopUp"); }
    // The last clip played on a source whose path ends with `source`.
    std::string LastOn(const std::string& source) {
        std::string clip;
        // Sounds are listed in the order they were played, so the last match wins; no match gives
        // an empty string. The length is compared first because the subtraction in the next
        // condition would wrap around for a source shorter than the ending.
        for (const engine::PlayedSound& s : world->Engine().Sounds())
            if (s.source.size() >= source.size() &&
                s.source.compare(s.source.size() - source.size(), source.size(), source) == 0)
                clip = s.clip;
        return clip;
    }
};

// Stage 7 is the last one without an icon, stage 8 the first with it.
TEST(UlmoStoryManager, TheIconWaitsFromStageEight) {
    for (int stage : {7, 8}) {
        NoteWorld t;
        t.SetContent({{"LastStageCount", stage}, {"UlmoNoteCheck", 0}});
        t.Load();
        EXPECT_EQ(t.Icon() != nullptr, stage == 8) << stage;
    }
}

TEST(UlmoStoryManager, TheSpotIsKeptUntilTheNoteIsRead) {
    NoteWorld t;
    t.SetContent({{"LastStageCount", 8}, {"UlmoNoteCheck", 0}});
    // Names the spot before the load, so the test does not depend on which one would be chosen
    // otherwise.
    t.Store().SetText("UlmoCheckKey", "UlmoSpawner_PdFandom");
    t.Load();
    ASSERT_NE(t.Icon(), nullptr);
    EXPECT_EQ(t.Icon()->Parent()->Name(), "UlmoSpawner_PdFandom");
    t.TapIcon();
    // Finding the note does not give up the spot yet; the key goes only when the offer's play
    // button opens the note.
    EXPECT_EQ(t.Store().GetText("UlmoCheckKey"), "UlmoSpawner_PdFandom");
    ASSERT_TRUE(t.world->Tap(std::string(kPopups) + "UlmoMiniPopUp/Window/PlayButton"));
    t.Settle();
    EXPECT_FALSE(t.Store().HasKey("UlmoCheckKey"));
}

TEST(UlmoStoryManager, AFoundNoteCountsOnceEvenWhenTheReplyIsLost) {
    NoteWorld t;
    t.SetContent({{"LastStageCount", 8}, {"UlmoNoteCheck", 0}});
    t.Load();
    // The count is written but its answer is lost. A repeated write would show as a count of 2,
    // and a repeated answer as a second offer.
    t.world->Service().LoseNext("Transaction", 1);
    t.TapIcon();
    EXPECT_EQ(t.ContentInt("UlmoNoteCheck"), 1);
    EXPECT_EQ(t.ContentInt("UlmoNoteCount"), 1);
    EXPECT_EQ(backend::TextOf(t.Content(), "UlmoCountTime"), "2026/12/27 05:00:00");
    EXPECT_EQ(t.Store().GetInt("UlmoCount"), 1);
    EXPECT_EQ(t.world->FindAll("UlmoMiniPopUp").size(), 1u);
    EXPECT_EQ(t.Text(std::string(kPopups) + "UlmoMiniPopUp/Window/TitleTx"), "숨겨진 쪽지 1");
    // The icon has to leave with the count, or the same note could be tapped again.
    EXPECT_EQ(t.Icon(), nullptr);
    // the back key with the offer open opens the note, and then closes it to the home music
    t.world->Back();
    t.Settle();
    EXPECT_EQ(t.Offer(), nullptr);
    ASSERT_NE(t.world->Find(std::string(kPopups) + "UlmoStoryPopUp"), nullptr);
    EXPECT_EQ(t.Text(std::string(kPopups) + "UlmoStoryPopUp/Window/TitleTx"), "숨겨진 쪽지 1");
    EXPECT_NE(t.Text(std::string(kPopups) + "UlmoStoryPopUp/Window/NoteTx"), "");
    EXPECT_EQ(t.LastOn("MusicSource"), "BGM_Story_Bright2");
    EXPECT_EQ(t.LastOn("VoiceSource"), "Note_01");
    t.world->Back();
    t.Settle();
    EXPECT_EQ(t.world->Find(std::string(kPopups) + "UlmoStoryPopUp"), nullptr);
    // Closing the note must also bring back the home music in place of the note's own.
    EXPECT_EQ(t.LastOn("MusicSource"), "BGM_Schedule_Map2");
}

TEST(UlmoStoryManager, TodaysNoteFoundIsNotCountedAgain) {
    NoteWorld t;
    t.SetContent({{"LastStageCount", 8}, {"UlmoNoteCheck", 0}});
    t.Load();
    ASSERT_NE(t.Icon(), nullptr);
    // found meanwhile on another device
    t.SetContent({{"UlmoNoteCheck", 1}, {"UlmoNoteCount", 3}});
    t.TapIcon();
    EXPECT_EQ(t.ContentInt("UlmoNoteCount"), 3);
    EXPECT_EQ(t.Store().GetInt("UlmoCount"), 0);
}

TEST(UlmoStoryManager, ACountWithoutANoteIsCountedWithoutAnOffer) {
    NoteWorld t;
    t.SetContent({{"LastStageCount", 8}, {"UlmoNoteCheck", 0}, {"UlmoNoteCount", 5}});
    // Both counts start at 5, so the find makes 6 on each side; no note belongs to that number,
    // and the offer stays away.
    t.Store().SetInt("UlmoCount", 5);
    t.Load();
    t.TapIcon();
    EXPECT_EQ(t.ContentInt("UlmoNoteCount"), 6);
    EXPECT_EQ(t.Store().GetInt("UlmoCount"), 6);
    EXPECT_EQ(t.Offer(), nullptr);
}

TEST(UlmoStoryManager, ANoteFoundBeforeFiveLeavesTheNextGameDayItsOwn) {
    NoteWorld t;
    // At 02:30 the game day that began the morning before is still running. Its note is stamped
    // with 05:00 of the same date, so by 09:30 that moment has passed and the next load clears the
    // check.
    t.world->SetServerTime(2026, 12, 27, 2, 30);
    t.SetContent({{"LastStageCount", 8}, {"UlmoNoteCheck", 0}});
    t.Load();
    t.TapIcon();
    EXPECT_EQ(backend::TextOf(t.Content(), "UlmoCountTime"), "2026/12/27 05:00:00");
    t.world->SetServerTime(2026, 12, 27, 9, 30);
    // The check is cleared while loading, so moving the clock alone would not bring the icon back.
    t.Load();
    EXPECT_EQ(t.ContentInt("UlmoNoteCheck"), 0);
    EXPECT_NE(t.Icon(), nullptr);
}

TEST(UlmoStoryManager, TheNextDayBringsANewIcon) {
    NoteWorld t;
    t.SetContent({{"LastStageCount", 8},
                  {"UlmoNoteCheck", 1},
                  {"UlmoCountTime", t.StampAgo(std::chrono::seconds(60))}});
    t.Load();
    EXPECT_EQ(t.ContentInt("UlmoNoteCheck"), 0);
    EXPECT_NE(t.Icon(), nullptr);
}

}  // namespace
