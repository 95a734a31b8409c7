// The advance on taps: which lines a story shows, when taps count, jumps, choices, the end and
// what it calls, the name's gate and skip.
#include <gtest/gtest.h>

#include "StoryWorld.h"
#include "platform/live2d.h"

namespace {

using storytest::Csv;
using storytest::Row;
using storytest::StoryWorld;

// Plays `actions` ('n' a tap once shown, 'a'/'b' a choice) and lists the lines shown in turn.
std::string Play(StoryWorld& s, const std::string& actions) {
    std::string shown = s.Current();
    for (char c : actions) {
        if (c == 'n') s.Next();
        if (c == 'a' || c == 'b') s.Choose(c == 'a');
        // The wait lets the fade finish, so that the next action finds a line that accepts it.
        s.w->Seconds(1.5);
        const std::string now = s.Current();
        // A line that is still on display is not listed again, so an action without effect leaves
        // no trace in the list. For S_00 followed by S_01 the result is "S_00 S_01".
        if (!shown.ends_with(now)) shown += " " + now;
    }
    return shown;
}

// A foreign row is one whose ID does not start with the key. Found after one or two lines it is
// passed over; after three it ends the story, so S_03 is never reached in that case. Jumps and
// choices to an unknown ID fall back to the next row instead of ending.
TEST(StoryAdvance, LinesShownByTapsJumpsAndChoices) {
    struct Case {
        const char* what;
        std::vector<Row> rows;
        std::string key, actions, shown;
    };
    const Row a0{"S_00", {}}, a1{"S_01", {}}, a2{"S_02", {}}, a3{"S_03", {}}, x{"X_00", {}};
    const Case cases[] = {
        {"a foreign row after one line is skipped",
         {a0, x, a1, a2},
         "S_",
         "nnn",
         "S_00 S_01 S_02 end"},
        {"a foreign row after two lines is skipped",
         {a0, a1, x, a2},
         "S_",
         "nnn",
         "S_00 S_01 S_02 end"},
        {"a foreign row after three lines ends the story",
         {a0, a1, a2, x, a3},
         "S_",
         "nnn",
         "S_00 S_01 S_02 end"},
        {"one line: the first tap ends it", {a0}, "S_", "n", "S_00 end"},
        {"a jump to an ID no line has goes on with the next",
         {{"Dial_00", {{"Next_Dialogue_ID", "Dial_None"}}}, {"Dial_01", {}}},
         "Dial_",
         "nn",
         "Dial_00 Dial_01 end"},
        {"a jump skips to its line",
         {{"Dial_00", {{"Next_Dialogue_ID", "Dial_02"}}}, {"Dial_01", {}}, {"Dial_02", {}}},
         "Dial_",
         "nn",
         "Dial_00 Dial_02 end"},
        {"End ends the story at the tap",
         {{"S_00", {{"Next_Dialogue_ID", "End"}}}, a1},
         "S_",
         "n",
         "S_00 end"},
        {"choice B",
         {a0,
          {"S_01",
           {{"Dialogue_SelectA_Key", "S_02"},
            {"Dialogue_SelectB_Key", "S_03"},
            {"Text_Dialogue_SelectA_Key", "가"},
            {"Text_Dialogue_SelectB_Key", "나"}}},
          {"S_02", {{"Next_Dialogue_ID", "End"}}},
          a3},
         "S_",
         "nbn",
         "S_00 S_01 S_03 end"},
        {"a choice to an ID no line has goes on with the next",
         {a0, {"S_01", {{"Dialogue_SelectA_Key", "S_09"}, {"Dialogue_SelectB_Key", "S_03"}}}, a2},
         "S_",
         "nan",
         "S_00 S_01 S_02 end"},
    };
    for (const Case& c : cases) {
        // Each case gets its own world and table, so no position or stored key carries over from
        // the case before.
        StoryWorld s(Csv(c.rows));
        s.Start(c.key);
        EXPECT_EQ(Play(s, c.actions), c.shown) << c.what;
    }
}

// Each blocked tap is followed by a check of the current line, because a tap that wrongly counted
// would show up as a line too far.
TEST(StoryAdvance, TapsCountOnlyOnAFullyShownLineWithoutChoicesAndBeforeTheEnd) {
    StoryWorld s(Csv({{"S_00", {}},
                      {"S_01", {}},
                      {"S_02",
                       {{"Dialogue_SelectA_Key", "S_03"},
                        {"Dialogue_SelectB_Key", "S_03"},
                        {"Text_Dialogue_SelectA_Key", "가"},
                        {"Text_Dialogue_SelectB_Key", "나"}}},
                      {"S_03", {}}}));
    s.Start("S_");
    // during the opening fade
    s.w->Frames(3);
    ASSERT_TRUE(s.w->Tap("Canvas/StoryGroup/StoryTouch"));
    s.w->Seconds(1.5);
    EXPECT_EQ(s.Current(), "S_00");
    // during a line's fade-in
    ASSERT_TRUE(s.w->Tap("Canvas/StoryGroup/StoryTouch"));
    // Three frames after the accepted tap S_01 is still fading in. If the second tap counted as
    // well, the story would stand at S_02 and not at S_01.
    s.w->Frames(3);
    ASSERT_TRUE(s.w->Tap("Canvas/StoryGroup/StoryTouch"));
    s.w->Seconds(1.5);
    EXPECT_EQ(s.Current(), "S_01");
    // while the choices are open, a tap beside them
    s.Next();
    s.w->Seconds(1.5);
    EXPECT_TRUE(s.p->selCheck);
    // This call goes past the touch area straight to the step, so the step itself has to refuse
    // while choices are open and not rely on the area being covered.
    s.p->StoryNextStep();
    s.w->Seconds(1.5);
    EXPECT_EQ(s.Current(), "S_02");
    // Both choices lead to S_03, the last row, so the tap after it ends the story.
    s.Choose(true);
    s.Next();
    s.w->Seconds(1.5);
    EXPECT_EQ(s.Current(), "end");
    // after the end
    s.p->StoryNextStep();
    s.w->Frames(2);
    EXPECT_EQ(s.Current(), "end");
}

TEST(StoryAdvance, ChoiceButtonsWakeWhenHalfASecondHasPassed) {
    StoryWorld s(
        Csv({{"S_00", {}},
             {"S_01", {{"Dialogue_SelectA_Key", "S_02"}, {"Dialogue_SelectB_Key", "S_02"}}},
             {"S_02", {}}}));
    s.Start("S_");
    s.Next();
    // selCheck is true while choices are open and selEffCheck while their buttons still sleep. A
    // choice counts only when the first is set and the second is not.
    ASSERT_TRUE(s.w->RunUntil([&] { return s.p->selCheck; }, 10));
    // the display began in this frame: dead a frame before 0.5 s, live at it
    const double shown = s.w->Engine().Time().GameTime();
    // At 1/30 s a frame, half a second is 15 frames. The loop stops after 14, and the single frame
    // run later is the fifteenth. The 1e-9 keeps rounding error from letting the loop run that
    // last frame itself.
    const double dt = 1.0 / 30;
    while (s.w->Engine().Time().GameTime() + dt < shown + 0.5 - 1e-9) s.w->Frames(1);
    EXPECT_TRUE(s.p->selEffCheck);
    // Pressed one frame too early, the button must do nothing: the choices stay open, and the same
    // call a frame later closes them.
    s.p->SelABu();
    EXPECT_TRUE(s.p->selCheck);
    s.w->Frames(1);
    EXPECT_FALSE(s.p->selEffCheck);
    s.p->SelABu();
    EXPECT_FALSE(s.p->selCheck);
}

// The recall text picks the branch: "Stage" goes back to the map, "Favor" only resets the chat,
// and anything else shows the speech area. The member panel needs two more things: tutorial step 0
// and a story that ran out of rows instead of meeting "End".
TEST(StoryAdvance, TheEndCallsWhatTheCallerAsked) {
    struct Case {
        const char* what;
        std::string recall;
        int tutoStep;
        bool byEnd;  // the last line ends by "End" rather than by the step
        std::string calls;
        bool speech, recallLeft;
    };
    const Case cases[] = {
        {"Stage: the schedule map and its offer", "Stage", 0, false,
         "ScheduleMapSceneMove,ShopItemCheck,ChatSet", false, false},
        {"Favor: the touch area stays hidden", "Favor", 0, false, "ChatSet", false, false},
        {"other, tutorial not begun, by the step: the member panel", "", 0, false,
         "CharacterInform,ChInformBu,ChatSet", true, false},
        {"other, tutorial not begun, by End: no panel", "", 0, true, "ChatSet", true, false},
        {"other, tutorial begun: no panel", "", 3, false, "ChatSet", true, false},
    };
    for (const Case& c : cases) {
        StoryWorld s(Csv(
            {{"S_00", {}},
             {"S_01",
              c.byEnd
                  ? std::vector<std::pair<std::string, std::string>>{{"Next_Dialogue_ID", "End"}}
                  : std::vector<std::pair<std::string, std::string>>{}}}));
        s.w->Store().SetInt("TutoStep", c.tutoStep);
        // The speech area is switched off beforehand, so finding it active afterwards proves that
        // the end switched it on.
        ui::SetActive(s.speech, false);
        s.Start("S_", false, c.recall);
        // The first tap moves to S_01 and the second ends the story there, either by its "End" or
        // because no row follows.
        s.Next();
        s.Next();
        s.w->Seconds(1);
        EXPECT_EQ(s.Current(), "end") << c.what;
        // The calls are compared as one text, so their order counts as well as their names.
        EXPECT_EQ(s.Calls(), c.calls) << c.what;
        EXPECT_EQ(s.speech->ActiveSelf(), c.speech) << c.what;
        // The recall key must be gone after each ending, or the next story would return to the
        // place this one was started from.
        EXPECT_EQ(s.w->Store().HasKey("ReCallCheck"), c.recallLeft) << c.what;
        EXPECT_FALSE(s.w->IsActive("Canvas/StoryGroup")) << c.what;
        // the home track plays unless the story returns to the map
        const bool homeTrack = s.p->backAuSound->ClipName() == "BGM_Schedule_Map2";
        EXPECT_EQ(homeTrack, c.recall != "Stage") << c.what;
    }
}

// The table key and the skip mark serve a single start. Left in the store, they would send the
// next story to the wrong table or give it a skip button it was not granted.
TEST(StoryAdvance, TheKeysAreConsumedAndAnEmptyKeyPlaysThePrologueOfTheMainTable) {
    StoryWorld s(Csv({{"S_00", {}}, {"S_01", {}}}));
    s.Start("S_", true);
    EXPECT_FALSE(s.w->Store().HasKey("StoryTableKey"));
    EXPECT_FALSE(s.w->Store().HasKey("SkipCheck"));
    EXPECT_TRUE(s.w->IsActive("Canvas/StoryGroup/SkipBu"));
    EXPECT_EQ(s.Current(), "S_00");
    // a second start without a table key reads the main table; no key is the prologue
    s.w->Store().DeleteKey("StoryKey");
    // StartSet is called directly, with no keys set anew, so it sees just what the first start has
    // left behind.
    s.p->StartSet();
    EXPECT_FALSE(s.w->IsActive("Canvas/StoryGroup/SkipBu"));
    EXPECT_EQ(s.Current(), "Dialogue_P01_S000_00");
    EXPECT_GE(s.p->script.lines.size(), 10u);
}

TEST(StoryAdvance, AKeyWithoutLinesEndsAtOnceAndThePrologueStartsTheTutorialOnce) {
    StoryWorld s(Csv({{"S_00", {}}}));
    // startKey is set to the prologue although the requested key matches no row: the tutorial
    // start hangs on startKey and not on any line having been shown.
    s.p->startKey = "Dialogue_P01_S000";
    s.Start("Nothing_");
    s.w->Frames(2);
    EXPECT_EQ(s.Current(), "end");
    EXPECT_EQ(s.Calls(), "TutoSetting,ChatSet");
    s.Start("Nothing_");
    // The list of calls keeps growing over both runs, so the second one has added only ChatSet and
    // the tutorial was not started again.
    EXPECT_EQ(s.Calls(), "TutoSetting,ChatSet,ChatSet");
}

// Either sign is enough to ask: FirstLogin still set, or the stored name "N". Only a player with
// neither passes straight on to S_06.
TEST(StoryAdvance, TheNameIsAskedBeforeLineSixWhileItIsMissing) {
    struct Case {
        const char* what;
        int firstLogin;
        std::string nickname;
        bool asked;
    };
    const Case cases[] = {{"a new player", 1, "N", true},
                          {"FirstLogin gone but the name is N", 0, "N", true},
                          {"FirstLogin left with a name", 1, "별빛", true},
                          {"a named producer", 0, "별빛", false}};
    std::vector<Row> rows;
    for (int i = 0; i < 8; ++i) rows.push_back({"S_0" + std::to_string(i), {}});
    for (const Case& c : cases) {
        StoryWorld s(Csv(rows));
        s.w->Store().SetInt("FirstLogin", c.firstLogin);
        s.w->Store().SetText("UserNickName", c.nickname);
        s.Start("S_");
        // IDs count from 0, so five taps reach S_05, the sixth line. The popup must not be open
        // yet; it is the next tap that asks.
        for (int i = 0; i < 5; ++i) s.Next();
        s.w->Seconds(1.5);
        EXPECT_EQ(s.Current(), "S_05") << c.what;
        EXPECT_FALSE(s.w->IsActive("Canvas/StoryGroup/NickNamePopUp")) << c.what;
        s.Next();
        s.w->Seconds(1.5);
        EXPECT_EQ(s.w->IsActive("Canvas/StoryGroup/NickNamePopUp"), c.asked) << c.what;
        // While the name is asked, the story waits on S_05 and the tap is not carried over to
        // S_06.
        EXPECT_EQ(s.Current(), c.asked ? "S_05" : "S_06") << c.what;
    }
}

TEST(StoryAdvance, SkipAsksAMissingNameAndOtherwiseEnds) {
    struct Case {
        const char* what;
        int line;
        bool named;
        bool asked;
    };
    const Case cases[] = {{"line 3, no name", 3, false, true},
                          {"line 5, no name", 5, false, true},
                          {"line 3, named", 3, true, false}};
    std::vector<Row> rows;
    for (int i = 0; i < 8; ++i) rows.push_back({"S_0" + std::to_string(i), {}});
    for (const Case& c : cases) {
        StoryWorld s(Csv(rows));
        // The story is walked with a name in place, and the name is taken away only once the
        // wanted line is reached. The popup can then come only from the skip button and not from
        // the gate on the way.
        s.w->Store().SetText("UserNickName", "별빛");
        s.Start("S_", true);
        for (int i = 0; i < c.line; ++i) s.Next();
        s.w->Seconds(1.5);
        ASSERT_EQ(s.Current(), "S_0" + std::to_string(c.line)) << c.what;
        if (!c.named) {
            s.w->Store().SetInt("FirstLogin", 1);
            s.w->Store().SetText("UserNickName", "N");
        }
        ASSERT_TRUE(s.w->Tap("Canvas/StoryGroup/SkipBu"));
        EXPECT_EQ(s.w->IsActive("Canvas/StoryGroup/NickNamePopUp"), c.asked) << c.what;
        // Asking keeps the story group open, since the popup lies inside it; a named player's skip
        // closes the whole group.
        EXPECT_EQ(s.w->IsActive("Canvas/StoryGroup"), c.asked) << c.what;
        // the skip leaves the new player's mark alone
        EXPECT_EQ(s.w->Store().HasKey("FirstLogin"), !c.named) << c.what;
        // The character model is released by the skip in both outcomes, even while the name popup
        // is still open.
        EXPECT_EQ(s.p->live2DModel, nullptr) << c.what;
    }
}

}  // namespace
