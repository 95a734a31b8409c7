// How lines are presented: the illustration's fades, backgrounds, NPC icons, music and voice; the
// character's model, placement, motions and lip sync; the comment counts.
#include <gtest/gtest.h>

#include "StoryWorld.h"
#include "platform/live2d.h"
#include "story/StoryCommentTBList.h"

namespace {

using storytest::Csv;
using storytest::Row;
using storytest::StoryWorld;
using Cells = std::vector<std::pair<std::string, std::string>>;

// Numbers the rows S_00, S_01 and so on, so that Start("S_") takes them all as one story. The
// fixed "S_0" keeps the IDs two digits wide for up to ten lines.
std::vector<Row> Lines(const std::vector<Cells>& cells) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < cells.size(); ++i)
        rows.push_back({"S_0" + std::to_string(i), cells[i]});
    return rows;
}

// Each case plays in a world of its own. Start shows S_00, so the first expected value belongs to
// S_01 and a case has one value fewer than it has lines. For {none, a, b, none}, S_01 shows the
// photo, S_02 still shows it although the line names the hands, and S_03 shows nothing.
TEST(StoryLines, TheIllustrationFadesByItsRunOfLines) {
    struct Case {
        const char* what;
        std::vector<Cells> lines;
        std::vector<std::string> shownAfterEachStep;  // the illustration on screen, or none
    };
    const Cells none, a{{"Image_Reference", "Story/CG/CG_Prologue_Photo"}},
        b{{"Image_Reference", "Story/CG/CG_Prologue_Hands"}};
    const std::string photo = "Story/CG/CG_Prologue_Photo";
    const Case cases[] = {
        {"on one line: in with it, out at the next step", {none, a, none, none}, {photo, "", ""}},
        {"over three lines: out at the first line without it",
         {none, a, a, a, none},
         {photo, photo, photo, ""}},
        {"A then B: A stays until the step after B", {none, a, b, none}, {photo, photo, ""}},
    };
    for (const Case& c : cases) {
        StoryWorld s(Csv(Lines(c.lines)));
        s.Start("S_");
        for (const std::string& shown : c.shownAfterEachStep) {
            s.Next();
            // Long enough for a fade to finish, which the check for an alpha of 1 below depends
            // on.
            s.w->Seconds(1.5);
            const engine::SceneObject* img = s.w->Find("Canvas/StoryGroup/CgObj/CgImg");
            ASSERT_NE(img, nullptr);
            // An inactive image counts as no illustration, whatever sprite it still holds.
            const bool on = s.w->IsActive("Canvas/StoryGroup/CgObj/CgImg");
            EXPECT_EQ(on ? img->Get<engine::Image>()->sprite : std::string(), shown)
                << c.what << " at " << s.Current();
            if (on) {
                EXPECT_FLOAT_EQ(img->Get<engine::Image>()->color.a, 1) << c.what;
            }
        }
    }
}

// Backgrounds are compared by the last part of their path, so the same name under another folder
// is no change. The model's draw flag serves as the probe: a fade turns it off.
TEST(StoryLines, ABackgroundOfTheSameNameDoesNotFadeAndAChangeHidesTheModel) {
    const Cells midra{{"Character_Texture_ID", "Story_Midra_01"}, {"Character_Multiples", "100"}};
    Cells same = midra, other = midra;
    same.push_back({"Image_Background", "Other/Path/BG_Story_Office"});
    other.push_back({"Image_Background", "Story/Background/BG_Story_Stage"});
    StoryWorld s(Csv(Lines({midra, same, other, other})));
    s.Start("S_");
    s.w->Seconds(1.5);
    ASSERT_NE(s.p->live2DModel, nullptr);
    EXPECT_TRUE(s.p->isDrawModel);
    s.Next();
    // Two frames are too few for a fade to run its course, so one that had started would show in
    // the flag here, as it does after the next step.
    s.w->Frames(2);
    EXPECT_TRUE(s.p->isDrawModel);  // no fade through black
    s.w->Seconds(1.5);
    s.Next();
    s.w->Frames(2);
    EXPECT_FALSE(s.p->isDrawModel);
    s.w->Seconds(1.5);
    EXPECT_EQ(s.p->backgroundImg->sprite, "Story/Background/BG_Story_Stage");
    // the same ids: a text-only line, which leaves the model hidden
    s.Next();
    s.w->Seconds(1.5);
    EXPECT_EQ(s.Current(), "S_03");
    EXPECT_FALSE(s.p->isDrawModel);
}

TEST(StoryLines, NpcIconsFromTheSecondLineAndOnlyWhenTheyChange) {
    const Cells hana{{"Icon_NPC_01", "Icon/NPC/Icon_NPC_Hana"}},
        staff{{"Icon_NPC_01", "Icon/NPC/Icon_NPC_Staff"}};
    StoryWorld s(Csv(Lines({hana, staff, staff, {}})));
    s.Start("S_");
    s.w->Seconds(1.5);
    EXPECT_FALSE(s.w->IsActive("Canvas/StoryGroup/Npc1"));  // the first line shows none
    s.Next();
    s.w->Seconds(1.5);
    EXPECT_TRUE(s.w->IsActive("Canvas/StoryGroup/Npc1"));
    EXPECT_EQ(s.p->npcIconImg1->sprite, "Icon/NPC/Icon_NPC_Staff");
    EXPECT_FLOAT_EQ(s.p->npcIconImg1->color.a, 1);
    s.Next();
    s.w->Seconds(1.5);
    EXPECT_TRUE(s.w->IsActive("Canvas/StoryGroup/Npc1"));
    s.Next();
    s.w->Seconds(1.5);
    EXPECT_FALSE(s.w->IsActive("Canvas/StoryGroup/Npc1"));
}

TEST(StoryLines, MusicCrossfadesOnAnotherClipOnlyAndAVoiceSpanningLinesPlaysOnce) {
    const Cells bright1{{"BGM", "BGM_Story_Bright1"},
                        {"CharacterVoice", "Sound/Voice/Story/Prologue_02"}};
    Cells again = bright1, other{{"BGM", "BGM_Story_Bright2"}};
    StoryWorld s(Csv(Lines({bright1, again, {}, other})));
    // With the setting at 0.9 the music is expected to settle at 0.3, both for the first clip and
    // after the crossfade.
    s.w->Store().SetFloat("BGMValue", 0.9f);
    s.Start("S_");
    s.w->Seconds(1.5);
    EXPECT_EQ(s.p->backAuSound->ClipName(), "BGM_Story_Bright1");
    // Two steps in a row: S_01 repeats the clip and S_02 has no BGM cell. Neither may change what
    // plays.
    s.Next();
    s.Next();
    s.w->Seconds(1.5);
    EXPECT_EQ(s.p->backAuSound->ClipName(), "BGM_Story_Bright1");
    EXPECT_NEAR(s.p->backAuSound->volume, 0.3f, 1e-4);
    s.Next();
    // A longer wait than elsewhere, so that the volume is read after the crossfade and not in the
    // middle of it.
    s.w->Seconds(3);
    EXPECT_EQ(s.p->backAuSound->ClipName(), "BGM_Story_Bright2");
    EXPECT_NEAR(s.p->backAuSound->volume, 0.3f, 1e-4);
    // the voice named by two lines, then an empty cell: played once
    int plays = 0;
    // Counts over everything the engine played since the world was built. Clips are recorded by
    // the last part of their path, hence "Prologue_02".
    for (const engine::PlayedSound& p : s.w->Engine().Sounds()) plays += p.clip == "Prologue_02";
    EXPECT_EQ(plays, 1);
}

// The talk motion's size follows the number of characters, not bytes: 4 give S, 5 give M and 10
// give L. The step from S to M is pinned exactly, while the one from M to L lies somewhere from 6
// to 10.
TEST(StoryCharacter, TalkMotionsBySizeModelsByIdAndPlacement) {
    struct Case {
        const char* text;
        const char* size;
    };
    for (const Case c :
         {Case{"가나다라", "S"}, Case{"가나다라마", "M"}, Case{"가나다라마바사아자차", "L"}}) {
        StoryWorld s(Csv(Lines({{{"Character_Texture_ID", "Story_Midra_01"},
                                 {"Body_Ani_ID", "Body_Idle_01"},
                                 {"LipSync_Type", "Auto"},
                                 {"Character_Multiples", "100"},
                                 {"Text_Dialogue_Key", c.text}}})));
        s.Start("S_");
        s.w->Seconds(0.5);
        EXPECT_TRUE(s.p->talkMotionPath.ends_with(std::string("_") + c.size + ".mtn"))
            << c.text << " " << s.p->talkMotionPath;
        // Auto lip sync shows as 1 here; SoundSync shows as 3 in the next test.
        EXPECT_EQ(s.p->libCheck, 1);
        ASSERT_NE(s.p->live2DModel, nullptr);
        const live2d::Model& m = *s.p->live2DModel;
        // Both axes divide by the canvas width, so the model keeps its proportions, and Y is
        // negated to flip it. For a width of 2000 and a size of 100 the scale is 2 / 2000 * 100 *
        // 0.01 * 3.7 = 0.0037.
        EXPECT_NEAR(m.Matrix().ScaleX(), 2 / m.CanvasWidth() * 100 * 0.01f * 3.7f, 1e-6);
        EXPECT_NEAR(m.Matrix().ScaleY(), -2 / m.CanvasWidth() * 100 * 0.01f * 3.7f, 1e-6);
        EXPECT_GT(s.p->drawCount, 0);
    }
}

// Three lines, three sources: a model from the texture table, a costume that belongs to no member
// and so changes nothing, and a member's costume from the home cache. The serial taken after the
// first line shows whether the model was replaced.
TEST(StoryCharacter, MemberCostumesComeFromTheHomeCacheAndOthersKeepTheModel) {
    const Cells midra{{"Character_Texture_ID", "Story_Midra_01"},
                      {"Character_Multiples", "100"},
                      {"LipSync_Type", "SoundSync"}};
    StoryWorld s(Csv(Lines(
        {midra,
         {{"Character_Texture_ID", "Story_Nobody_Costume_01"},
          {"Text_Dialogue_Key", "..음"},
          {"LipSync_Type", "Auto"},
          {"Body_Ani_ID", "Body_Unknown"}},
         {{"Character_Texture_ID", "Story_Tovel_Costume_02"}, {"Character_Multiples", "0"}}})));
    // The cache has one model per member and two costume sets for each. Member 2 in set 2 is at (2
    // - 1) * 2 + (2 - 1) = 3, and since just that entry is filled, a wrong index would give empty
    // paths. The story is handed the addresses of these vectors, so they have to stay alive and in
    // place while it is stepped.
    std::vector<std::string> models(5);
    models[1] = *engine::LoadText("Character/Model/Tovel.moc");
    std::vector<engine::Sprite> skin(10), hair(10), body(10);
    skin[3].path = "skin-of-3";
    hair[3].path = "hair-of-3";
    body[3].path = "body-of-3";
    s.p->home = {&models, &skin, &hair, &body};
    s.Start("S_");
    s.w->Seconds(1.5);
    ASSERT_NE(s.p->live2DModel, nullptr);
    const std::uint64_t first = s.p->live2DModel->Serial();
    EXPECT_EQ(s.p->libCheck, 3);
    // no member's name: the model stays; ".." keeps the lip sync mode; an unknown body motion
    // starts neither body nor talk motion
    s.Next();
    s.w->Seconds(1.5);
    ASSERT_NE(s.p->live2DModel, nullptr);
    // An equal serial means the very same model object, not a fresh load of the same file.
    EXPECT_EQ(s.p->live2DModel->Serial(), first);
    EXPECT_EQ(s.p->libCheck, 3);
    EXPECT_TRUE(s.p->motionMgrBody.IsFinished());
    EXPECT_TRUE(s.p->motionMgrTalk.IsFinished());
    // member 2 in set 2: cache index 3; a size of 0 is not seen
    s.Next();
    s.w->Seconds(1.5);
    ASSERT_NE(s.p->live2DModel, nullptr);
    EXPECT_EQ(s.p->live2DModel->TexturePath(0), "skin-of-3");
    EXPECT_EQ(s.p->live2DModel->TexturePath(1), "hair-of-3");
    EXPECT_EQ(s.p->live2DModel->TexturePath(2), "body-of-3");
    EXPECT_EQ(s.p->live2DModel->Matrix().ScaleX(), 0);
}

// The lower the voice setting, the higher the gain, in steps of ten. Each limit belongs to the
// upper band: 0.29 still gives 10000 and 0.3 already gives 1000.
TEST(StoryCharacter, LipSyncGainByTheVoiceSetting) {
    EXPECT_EQ(live2d::LipSyncGain(0.29f), 10000);
    EXPECT_EQ(live2d::LipSyncGain(0.3f), 1000);
    EXPECT_EQ(live2d::LipSyncGain(0.59f), 1000);
    EXPECT_EQ(live2d::LipSyncGain(0.6f), 100);
}

// The expected values fit total / 230 for good and 10 + total / 70 for bad, rounded with halves
// going to the even number. For 345 that is 1.5 to 2, and 10 + 4.93 to 15; for 115, good is 0.5 to
// 0. A zero shows as empty text in popular and good, while bad starts at 10. Large numbers get
// thousands separators.
TEST(StoryComments, CountsFromTheGroupsPopularity) {
    struct Case {
        std::int64_t total;
        const char *popular, *good, *bad;
    };
    const Case cases[] = {{0, "", "", "10"},       {115, "115", "", "12"},
                          {345, "345", "2", "15"}, {35, "35", "", "10"},
                          {105, "105", "", "12"},  {1234567, "1,234,567", "5,368", "17,647"}};
    for (const Case& c : cases) {
        const StoryCommentCounts got = CommentCounts(c.total);
        EXPECT_EQ(got.popular, c.popular) << c.total;
        EXPECT_EQ(got.good, c.good) << c.total;
        EXPECT_EQ(got.bad, c.bad) << c.total;
    }
}

// The first step opens the comments instead of advancing, so the story is still at S_00 while they
// are up. Closing them makes the step that was held back.
TEST(StoryComments, ALineWithCommentsOpensThemAndTheirCloseGoesOn) {
    StoryWorld s(Csv(Lines({{{"ShowComment", "Comment_M01_S002"}}, {}})));
    s.w->Store().SetText("StoryTitleKey", "다섯 명의 연습생");
    // 230 is the smallest total that gives exactly one good comment, with 230 / 230 = 1 and
    // nothing to round.
    s.w->Store().SetInt("ChTotalUpPopularityCh1", 230);
    s.Start("S_");
    s.Next();
    EXPECT_TRUE(s.w->IsActive("Canvas/StoryGroup/CommentPopUp"));
    EXPECT_EQ(s.w->TextOf("Canvas/StoryGroup/CommentPopUp/TitleTx"), "다섯 명의 연습생");
    EXPECT_EQ(s.w->TextOf("Canvas/StoryGroup/CommentPopUp/GoodTx"), "1");
    EXPECT_EQ(
        s.w->TextOf("Canvas/StoryGroup/CommentPopUp/CommentScroll/Content/Comment0/CommentTx"),
        "[팬1] 데뷔 조 발표 보고 울었어요");
    EXPECT_EQ(s.Current(), "S_00");
    ASSERT_TRUE(s.w->Tap("Canvas/StoryGroup/CommentPopUp/ExitBu"));
    s.w->Seconds(1.5);
    EXPECT_FALSE(s.w->IsActive("Canvas/StoryGroup/CommentPopUp"));
    EXPECT_EQ(s.Current(), "S_01");
    // The close must leave no ShowCommentNext key behind in the store.
    EXPECT_FALSE(s.w->Store().HasKey("ShowCommentNext"));
}

}  // namespace
