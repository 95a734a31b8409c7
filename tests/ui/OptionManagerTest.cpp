/*
 * Drives the banners of OptionManager on a simulated clock and compares their text, colour and
 * active state frame by frame. The Banners fixture builds an engine and the banner objects, wires
 * them into the manager's public fields and steps a frame before the test body starts. A test then
 * calls a setter, which writes the text at once, and advances frames to watch the banner appear
 * and fade. Stored integers feed the popularity and story key banners, while the message banner
 * looks its text up by ID.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine.h"
#include "support/ContentFolder.h"
#include "ui/NotiManager.h"
#include "ui/OptionManager.h"

using namespace engine;

namespace {

// The three banners as a scene builds them, hidden while idle, on simulated frames of 0.25 s
// (a fade step of exactly 0.125).
struct Banners : ::testing::Test {
    // Both 0.25 and the fade step are exact in binary floating point, so alphas can be compared
    // with EXPECT_EQ. The first frame after a setter shows the banner at 1, and eight more steps
    // bring it to 0.
    static constexpr double kFrame = 0.25;
    // Must stay above canvas and om: members are initialised in declaration order, and both refer
    // to objects made inside this engine.
    Engine e;
    SceneObject& canvas = e.CurrentScene().CreateObject("Canvas");
    OptionManager& om = canvas.Add<OptionManager>();
    Image* headBg = nullptr;
    Image* keyBg = nullptr;
    Image* popBg = nullptr;

    static EngineOptions Options(const std::filesystem::path& content) {
        EngineOptions o;
        o.contentFolder = content;
        o.logToStderr = false;
        return o;
    }
    explicit Banners(const std::filesystem::path& content = "tests/support/fixture")
        : e(Options(content)) {
        headBg = &Banner("HeadLine", om.headLineBG, om.headLineTx);
        keyBg = &Banner("KeyHeadLine", om.keyHeadLineBG, om.keyHeadLineTx);
        popBg = &Banner("PopHeadLine", om.popHeadLineBG, om.popHeadLineTx);
        om.decoImg = &om.keyHeadLineBG->AddChild("Deco").Add<Image>();
        om.popHeadLineTx->color = Color::White();
        e.Step(kFrame);
    }
    // Fills the manager's pointers through the reference parameters, so bg and tx are set in om
    // itself. The object is switched off last, which gives the idle state a test starts from.
    Image& Banner(const std::string& name, SceneObject*& bg, Text*& tx) {
        bg = &canvas.AddChild(name);
        bg->Add<Rect>(Vec2{0, 500}, Vec2{600, 80});
        Image& image = bg->Add<Image>();
        tx = &bg->AddChild("Text").Add<Text>("처음 문구");
        bg->SetActive(false);
        return image;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Step(kFrame);
    }
};

TEST_F(Banners, MessageShowsOneFrameLaterAndFadesOverTwoSeconds) {
    om.HeadLineSet("HeadLine_Plain");
    EXPECT_EQ(om.headLineTx->text, "오늘의 일정을 확인해 주세요.");
    EXPECT_FALSE(om.headLineBG->ActiveSelf());
    Frames(1);
    ASSERT_TRUE(om.headLineBG->ActiveSelf());
    EXPECT_EQ(om.headLineTx->color, Color::Black(1));
    EXPECT_EQ(headBg->color, Color::White(1));
    Frames(4);  // one second of fading
    EXPECT_EQ(om.headLineTx->color, Color::Black(0.5f));
    EXPECT_EQ(headBg->color, Color::White(0.5f));
    Frames(3);
    EXPECT_TRUE(om.headLineBG->ActiveSelf()) << "not yet, one frame before the end";
    EXPECT_EQ(om.headLineTx->color, Color::Black(0.125f));
    Frames(1);
    EXPECT_FALSE(om.headLineBG->ActiveSelf());
    EXPECT_EQ(om.headLineTx->color, Color::Black(1)) << "back to opaque for the next message";
    EXPECT_EQ(headBg->color, Color::White(1));
    EXPECT_FALSE(om.systemCor.Running());
}

TEST_F(Banners, ASecondMessageReplacesTheFirstAndRestartsTheFade) {
    om.HeadLineSet("HeadLine_Plain");
    Frames(3);
    // Three frames are one to appear and two fade steps, 1 - 2 × 0.125 = 0.75. The second message
    // has to begin at 1 again rather than go on from there.
    EXPECT_EQ(om.headLineTx->color, Color::Black(0.75f));
    om.HeadLineSet("HeadLine_Padded");
    EXPECT_EQ(om.headLineTx->text, "공연 준비 완료!") << "trimmed of blanks and tabs";
    Frames(1);
    EXPECT_EQ(om.headLineTx->color, Color::Black(1));
    Frames(7);
    EXPECT_TRUE(om.headLineBG->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(om.headLineBG->ActiveSelf());
}

TEST_F(Banners, TextsAsTheTableHoldsThem) {
    struct Case {
        const char* id;
        const char* shown;
    } cases[] = {
        {"HeadLine_Break", "첫 줄<br>둘째 줄"},              // the banner keeps the tag
        {"HeadLine_Plain", "오늘의 일정을 확인해 주세요."},  // the first row of the ID
        {"No_Such_Text", "오늘의 일정을 확인해 주세요."},    // keeps what it showed
    };
    for (const auto& c : cases) {
        om.HeadLineSet(c.id);
        EXPECT_EQ(om.headLineTx->text, c.shown) << c.id;
        Frames(1);
        EXPECT_TRUE(om.headLineBG->ActiveSelf()) << c.id << ": a fresh fade all the same";
        EXPECT_EQ(om.headLineTx->color, Color::Black(1)) << c.id;
    }
}

TEST_F(Banners, FadeStandsStillAtTimeScaleZero) {
    om.PopHeadLineSet();
    Frames(3);
    e.Time().SetTimeScale(0);
    // Five simulated seconds pass here without a fade step. The alpha of 0.75 still needs six
    // steps of 0.125, which is why six frames after the restart hide the banner.
    Frames(20);
    EXPECT_TRUE(om.popHeadLineBG->ActiveSelf());
    EXPECT_EQ(om.popHeadLineTx->color, Color::White(0.75f));
    e.Time().SetTimeScale(1);
    Frames(6);
    EXPECT_FALSE(om.popHeadLineBG->ActiveSelf());
}

TEST_F(Banners, PopularityFigureInDigitGroups) {
    struct Case {
        std::int32_t stored;
        bool present;
        const char* shown;
    } cases[] = {
        {1500, true, "1,500"}, {1234567, true, "1,234,567"}, {0, true, ""}, {0, false, ""}};
    for (const auto& c : cases) {
        // Removes the value of the case before, so that the key is really missing in the last
        // case. A stored 0 and no key both give an empty text.
        e.Store().DeleteKey("LockPopPoint");
        if (c.present) e.Store().SetInt("LockPopPoint", c.stored);
        om.PopHeadLineSet();
        EXPECT_EQ(om.popHeadLineTx->text, c.shown) << c.stored;
    }
    Frames(1);
    EXPECT_EQ(om.popHeadLineTx->color, Color::White(1)) << "white text on this banner";
    EXPECT_EQ(popBg->color, Color::White(1));
}

TEST_F(Banners, StoryKeyNoticeFadesWithItsDecoration) {
    e.Store().SetInt("StoryKeyCount", 3);
    om.KeyHeadLineSet();
    EXPECT_EQ(om.keyHeadLineTx->text, "스토리 열쇠 3(<color=green>+1</color>)획득");
    // One frame to appear and four steps give 0.5. The four frames after HeadLineSet finish this
    // fade, while the message banner spends one of them appearing and is still visible.
    Frames(5);
    EXPECT_EQ(om.keyHeadLineTx->color, Color::Black(0.5f));
    EXPECT_EQ(keyBg->color, Color::White(0.5f));
    EXPECT_EQ(om.decoImg->color, Color::White(0.5f));
    EXPECT_FALSE(om.headLineBG->ActiveSelf()) << "the banners are independent";
    om.HeadLineSet("HeadLine_Plain");
    Frames(4);
    EXPECT_FALSE(om.keyHeadLineBG->ActiveSelf());
    EXPECT_TRUE(om.headLineBG->ActiveSelf());
}

TEST_F(Banners, StoryKeyNoticeRefreshesTheStoryBadges) {
    NotiManager& noti = canvas.AddChild("Noti").Add<NotiManager>();
    noti.enabled = false;  // only its story badge is asked here
    SceneObject& dot = canvas.AddChild("StoryTabNoti");
    dot.SetActive(false);
    noti.dots["StoryTabNoti"] = &dot;
    om.notiManager = &noti;
    e.Store().SetInt("StoryKeyCount", 5);
    om.KeyHeadLineSet();
    EXPECT_TRUE(dot.ActiveSelf());
}

TEST_F(Banners, TheTableIsReadOnceForTheManagersLife) {
    om.HeadLineSet("HeadLine_Plain");
    std::size_t rows = om.textUIData.size();
    EXPECT_EQ(rows, 5u);  // every row of the fixture's text table
    om.HeadLineSet("HeadLine_Break");
    EXPECT_EQ(om.textUIData.size(), rows);
}

// Runs the same fixture on the shipped content folder instead of the small test tables. GoogleTest
// needs a default constructor, so the path is passed on here.
struct ShippedTexts : Banners {
    ShippedTexts() : Banners(support::ContentFolder()) {}
};

TEST_F(ShippedTexts, MessageFromTheGamesTable) {
    om.HeadLineSet("System_MSS_6");
    EXPECT_EQ(om.headLineTx->text, "게임을 종료하시겠습니까?");
}

}  // namespace
